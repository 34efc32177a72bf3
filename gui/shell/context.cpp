#include "gui/shell/context.h"

#include "dsp/mix/master_chain_stage.h"
#include "dsp/mix/send_effects_rack.h"
#include "gui/resources/fonts.h"
#include "gui/shell/tooltip.h"
#include "instrument/processor.h"
#include "platform/log.h"

namespace vamba::gui
{
struct Context::Effects_Copies
{
    Effects_Copies (dsp::ConstructionArena& arena, dsp::MixerParams& mixer)
        : master_chain (arena, mixer.master_effects.filter, mixer.master_effects.limiter, mixer.master_effects.clipper),
          send_rack (mixer.send_effects, arena)
    {
    }

    dsp::MasterChain master_chain;
    dsp::SendEffectsRack send_rack;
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

Context::Context (Vamba& p, juce::AudioProcessorEditor& e, juce::Component& root, Image_Cache::Job_Poster post_decoding)
    : Control_Context (p.getState(), e, root, post_decoding),
      processor (p),
      root_editor (root),
      effects_copies (std::make_unique<Effects_Copies> (waveform_arena, p.getState().params.mixer)),
      master_chain (effects_copies->master_chain),
      send_rack (effects_copies->send_rack)
{
    // Controls bind as their sections are built; the table never rehashes after this.
    constexpr size_t spare_bindings = 36;
    parameter_bindings.max_load_factor (1.0f);
    parameter_bindings.reserve (processor.getState().params.count() + spare_bindings);

    font = make_font (Font_Role::Editor_Text, 14.0f);

    for (size_t v = 0; v < num_voices; ++v)
        voice_waveforms[v].load_voice (static_cast<Voice> (v), *this);

    chowdsp::log ("Voice waveform arena used {} bytes, of capacity {}",
                  waveform_arena.get_bytes_used(),
                  waveform_arena.get_total_num_bytes());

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


    // The views were marked while the thread may sit in a long idle wait: start a pass now.
    juce::SharedResourcePointer<WaveformViewBackgroundThread> { }->notify();
}

Context::~Context()
{
    log_arena_stats (arena);
    // Every connection ends before the components it reaches; they are the base's, which would
    // outlive the arena. The members then go in reverse order: the waveform views (the last of
    // the process stops the thread) before the arena that holds their voice copies, and those
    // before the blink timer and the shared image cache.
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
    on_blink();
}
} // namespace vamba::gui
