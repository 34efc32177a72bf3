#include "gui/shell/context.h"

#include "gui/presets/presets_editor_overlay.h"
#include "gui/presets/presets_ui_state.h"

#include "gui/resources/fonts.h"
#include "gui/resources/image_cache.h"
#include "gui/shell/tooltip.h"
#include "gui/shell/vamba_editor.h"
#include "instrument/processor.h"
#include "platform/log.h"

namespace vamba::gui
{
struct Context::Browser
{
    Browser (state::State& state_in, Vamba_Editor& root, Context& context)
        : ui_state (state_in, &root, context)
    {
    }

    presets::PresetsUIState ui_state;
    presets::PresetsEditorOverlay overlay { ui_state };
    presets::PresetsEditorOverlayExtra overlay_extra { ui_state };
};

namespace
{
    const juce::Rectangle<int> tooltip_bounds { 1272, 635, 520, 60 };

    /** Blocks' capacities plus separate allocations, and the bytes used of both: what the arena's
        statistics line reports. */
    template <typename Arena>
    void log_arena_stats (const Arena& arena)
    {
        chowdsp::log ("Component Arena stats: Components Allocated: {}, Bytes Allocated: {}, Bytes Used: {}",
                      arena.get_num_components(),
                      arena.get_bytes_allocated(),
                      arena.get_bytes_used());
    }
} // namespace

Context::Context (Vamba& p, juce::AudioProcessorEditor& e, Vamba_Editor& root)
    : processor (p),
      link (p.get_editor_link()),
      state (p.getState()),
      editor (e),
      root_editor (root),
      edit_voice (&p.getState().nonParams.edit_voice),
      show_tooltips (&p.getState().global_state->show_tooltips),
      browser (std::make_unique<Browser> (p.getState(), root, *this)),
      presets_state (browser->ui_state),
      presets_overlay (browser->overlay),
      presets_overlay_extra (browser->overlay_extra)
{
    // Controls bind as their sections are built; the table never rehashes after this.
    constexpr size_t spare_bindings = 36;
    parameter_bindings.max_load_factor (1.0f);
    parameter_bindings.reserve (processor.getState().params.count() + spare_bindings);

    font = make_font (Font_Role::Editor_Text, 14.0f);

    startTimer (blink_timer_id, blink_period_ms);

    // The editor's first child, so every section lies above it.
    tooltip = arena.allocate<Tooltip> (*this);
    tooltip->setName ("Tooltip");
    root_editor.addChildComponent (tooltip);
    tooltip->setBounds (tooltip_bounds);

    connections.append (show_tooltips->changeBroadcaster.connect ([this] {
        if (! show_tooltips->get())
            tooltip->setVisible (false);
    }));
}

Context::~Context()
{
    // The members then go in reverse order: every connection before the components it reaches,
    // and those before the blink timer.
    log_arena_stats (arena);
}

juce::Image* Context::get_image (skin::Image_Tag tag)
{
    return image_cache->get (tag, root_editor);
}

void Context::timerCallback (int timerId)
{
    if (timerId != blink_timer_id)
        return;

    blink_on = ! blink_on;
    on_blink();
}
} // namespace vamba::gui
