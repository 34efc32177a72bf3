/*
 * Describes the master calibration groups as constant tables of knobs. Each knob pairs a label
 * with a function that finds its parameter in a `ParamsState`, so the tables stay constexpr and
 * resolve against any state. The reverb helpers pick the shown or hidden pre-delay from the sync
 * parameter's current value. The page builds each group from these tables, and its listeners
 * rebind the "pre" knob when the sync changes.
 */
#include "gui/sections/calibration/master_calibration_groups.h"

#include "core/params_state.h"
#include "gui/context/context.h"

namespace vamba::gui
{
namespace
{
    using Params = state::ParamsState;

    dsp::ReverbParams& reverb (Params& p) { return p.mixer.send_effects.reverb; }

    // The "pre" entry resolves through the sync each time it is called, unlike the other entries,
    // which always return the same parameter.
    chowdsp::FloatParameter* shown_predelay (Params& p) { return reverb_predelay (p, reverb_predelay_synced (p)); }

    constexpr std::array<Master_Knob, 10> reverb_knobs { {
        { "pre", shown_predelay },
        { "decay", [] (Params& p) -> chowdsp::FloatParameter* { return reverb (p).decay.get(); } },
        { "size", [] (Params& p) -> chowdsp::FloatParameter* { return reverb (p).size.get(); } },
        { "mod", [] (Params& p) -> chowdsp::FloatParameter* { return reverb (p).mod_amount.get(); } },
        { "damp", [] (Params& p) -> chowdsp::FloatParameter* { return reverb (p).damp_amount.get(); } },
        { "low cut", [] (Params& p) -> chowdsp::FloatParameter* { return p.mixer.send_effects.low_cut.get(); } },
        { "high cut", [] (Params& p) -> chowdsp::FloatParameter* { return p.mixer.send_effects.high_cut.get(); } },
        { "crossover", [] (Params& p) -> chowdsp::FloatParameter* { return reverb (p).trans_freq.get(); } },
        { "width", [] (Params& p) -> chowdsp::FloatParameter* { return reverb (p).damp_width.get(); } },
        { "level", [] (Params& p) -> chowdsp::FloatParameter* { return reverb (p).level.get(); } },
    } };

    constexpr std::array<Master_Knob, 4> limit_knobs { {
        { "limit rel", [] (Params& p) -> chowdsp::FloatParameter* { return p.mixer.master_effects.limiter.release.get(); } },
        { "limit drive", [] (Params& p) -> chowdsp::FloatParameter* { return p.mixer.master_effects.limiter.drive_offset.get(); } },
        { "limit knee", [] (Params& p) -> chowdsp::FloatParameter* { return p.mixer.master_effects.limiter.knee.get(); } },
        { "limit hpf", [] (Params& p) -> chowdsp::FloatParameter* { return p.mixer.master_effects.limiter.hpf.get(); } },
    } };

    constexpr std::array<Master_Knob, 3> human_knobs { {
        { "params", [] (Params& p) -> chowdsp::FloatParameter* { return p.humanizer.params_x.get(); } },
        { "time", [] (Params& p) -> chowdsp::FloatParameter* { return p.humanizer.time_x.get(); } },
        { "accent", [] (Params& p) -> chowdsp::FloatParameter* { return p.humanizer.accent_x.get(); } },
    } };

    constexpr std::array<Master_Knob, 4> other_knobs { {
        { "velo low", [] (Params& p) -> chowdsp::FloatParameter* { return p.drum_voices.velocity_low_trigger.get(); } },
        { "clip ceil", [] (Params& p) -> chowdsp::FloatParameter* { return p.mixer.master_effects.clipper.ceiling.get(); } },
        { "filter q", [] (Params& p) -> chowdsp::FloatParameter* { return p.mixer.master_effects.filter.resonance.get(); } },
        { "duck rel", [] (Params& p) -> chowdsp::FloatParameter* { return p.mixer.duck_release.get(); } },
    } };
} // namespace

// The span views a static array, so it stays valid after the call.
std::span<const Master_Knob> master_knobs (Master_Calibrate group) noexcept
{
    switch (group)
    {
        case Master_Calibrate::Reverb: return reverb_knobs;
        case Master_Calibrate::Limit: return limit_knobs;
        case Master_Calibrate::Human: return human_knobs;
        case Master_Calibrate::Other: return other_knobs;
    }
    // A value outside the four groups gives an empty span, so such a group would show no knobs.
    return {};
}

bool master_group_randomises (Master_Calibrate group) noexcept
{
    // Only the groups named "Reverb" and "Human" randomise, so a page showing "Limit" or "Other"
    // hides the random button.
    return group == Master_Calibrate::Reverb || group == Master_Calibrate::Human;
}

chowdsp::FloatParameter* reverb_predelay (Params& params, bool synced) noexcept
{
    // Both branches of the conditional must share one type, so the time parameter is cast to
    // `chowdsp::FloatParameter*`.
    return synced ? reverb (params).predelay_rhythm.get() : static_cast<chowdsp::FloatParameter*> (reverb (params).predelay.get());
}

chowdsp::FloatParameter* reverb_hidden_predelay (Params& params, bool synced) noexcept
{
    // The hidden pre-delay is the one the opposite sync state would show, so the shown and hidden
    // ones are always the two different parameters.
    return reverb_predelay (params, ! synced);
}

chowdsp::BoolParameter& reverb_predelay_sync (Params& params) noexcept
{
    return *reverb (params).predelay_sync;
}

bool reverb_predelay_synced (Params& params) noexcept
{
    // The value read is normalised, so any value from 0.5 up counts as synced.
    return static_cast<const juce::AudioProcessorParameter&> (reverb_predelay_sync (params)).getValue() >= 0.5f;
}
} // namespace vamba::gui
