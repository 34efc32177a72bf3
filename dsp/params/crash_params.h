#pragma once

#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Parameters of the crash: its synthesis controls, three fixed ranges its voice maps values
    through, its effect chain and its mixer strip, registered in the host's order. Several display
    names differ from their identifiers ("crash_decay" is "crash length", "crash_noise_q" is
    "crash resonance"); states store identifiers. */
class CrashParams : public chowdsp::ParamHolder
{
public:
    explicit CrashParams (chowdsp::ParamHolder* parent);
    ~CrashParams();

    /** Control value 0..1 to the swept filter's cut-off in hertz. */
    const juce::NormalisableRange<float> sweep_cutoff_range;
    /** "crash_warp" to that filter's Q. */
    const juce::NormalisableRange<float> warp_q_range;
    /** "crash_pitch" to the noise comb's frequency in hertz. */
    const juce::NormalisableRange<float> comb_freq_range;

    chowdsp::OptionalPointer<vamba::PercentParameter> pitch;
    chowdsp::OptionalPointer<vamba::TimeMsParameter> decay;
    chowdsp::OptionalPointer<vamba::FreqParameter> low_cut;
    chowdsp::OptionalPointer<vamba::PercentParameter> resonance;
    chowdsp::OptionalPointer<vamba::PercentParameter> warp;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pulse_width;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pulse_attack;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> noise_scale;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> noise_q;

    /** The voice's effect chain, in processing order. */
    CymbalEffectsParams effects;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (CrashParams)
};
} // namespace vamba::dsp
