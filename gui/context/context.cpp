#include "gui/context/context.h"

#include "gui/controls/tooltip.h"
#include "gui/look/fonts.h"
#include "instrument/processor.h"
#include "platform/log.h"

namespace vamba::gui
{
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

Context::Context (Vamba& p, juce::AudioProcessorEditor& e, juce::Component& root, Image_Cache::Job_Poster post_decoding)
    : Control_Context (p.getState(), e, root, post_decoding),
      processor (p),
      link (p.get_editor_link()),
      root_editor (root)
{
    // Controls bind as their sections are built; the table never rehashes after this.
    constexpr size_t spare_bindings = 36;
    parameter_bindings.max_load_factor (1.0f);
    parameter_bindings.reserve (processor.getState().params.count() + spare_bindings);

    font = make_font (Font_Role::Editor_Text, 14.0f);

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
    log_arena_stats (arena);
    // Every connection ends before the components it reaches; they are the base's, which would
    // outlive the arena. The members then go in reverse order: the components before the blink
    // timer and the shared image cache.
    connections.disconnect();
}

bool Context::tooltips_held_back() const noexcept
{
    return calibration_page != 0;
}

void Context::timerCallback (int timerId)
{
    if (timerId != blink_timer_id)
        return;

    blink_on = ! blink_on;
    blink_kept = false;
    on_blink();
    // Nothing shows blinking: the blink rests until something drawn blinking keeps it again.
    if (! blink_kept)
        stopTimer (blink_timer_id);
}

void Context::keep_blinking()
{
    blink_kept = true;
    if (! isTimerRunning (blink_timer_id))
        startTimer (blink_timer_id, blink_period_ms);
}
} // namespace vamba::gui
