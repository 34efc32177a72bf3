#pragma once

#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Parameters of the pulse-driven kick ("kick b"): five main controls, the calibration of pulse,
    pitch modulation and resonator, the kick effect chain and the mixer strip, registered in the
    host's order. */
class KickBParams : public chowdsp::ParamHolder
{
public:
    static constexpr chowdsp::StringLiteral name { "kick b" };

    explicit KickBParams (chowdsp::ParamHolder* parent);
    ~KickBParams();

    /** The voice reads "kick_b_decay" (0..1) as a position on this range to get the share of the
        resonator's decay resistance; the steep skew keeps most of the knob in the long decays. */
    const juce::NormalisableRange<float> decay_range;

    chowdsp::OptionalPointer<vamba::PercentParameter> trig_amp;
    chowdsp::OptionalPointer<vamba::FreqParameter> frequency;
    chowdsp::OptionalPointer<vamba::PercentParameter> decay;
    chowdsp::OptionalPointer<vamba::PercentParameter> pitch_mod;
    chowdsp::OptionalPointer<vamba::FreqParameter> tone;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> pulse_cutoff;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pulse_width;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> pitch_mod_scale;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pitch_mod_decay;
    /** Resonator feedback resistance in ohms. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> resonatorRfb;
    /** Resonator gain resistance in ohms. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> resonatorRg;

    /** The kick's effect chain, in processing order. */
    KickEffectsParams effects;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (KickBParams)
};
} // namespace vamba::dsp
