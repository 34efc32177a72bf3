#pragma once

#include <array>

#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/metric_parameter.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Parameters of the rimshot: five main knobs, the components of its two resonators (index 0 is
    resonator 1), its effect chain and its mixer strip, registered in the host's order (snappy after
    decay, the compressor ahead of the transient shaper). Identifier digits count from 0
    ("rim_res_fb0"), display numbers from 1 ("rim resonator 1 res fb"). */
class RimParams : public chowdsp::ParamHolder
{
public:
    /** The voice's name, also the start of every identifier ("rim_") and display name. */
    static constexpr chowdsp::StringLiteral name { "rim" };

    explicit RimParams (chowdsp::ParamHolder* parent);
    ~RimParams();

    template <typename Param>
    using PerResonator = std::array<chowdsp::OptionalPointer<Param>, 2>;

    chowdsp::OptionalPointer<vamba::PercentParameter> snappy;
    chowdsp::OptionalPointer<vamba::PercentParameter> pitch1;
    chowdsp::OptionalPointer<vamba::PercentParameter> pitch2;
    chowdsp::OptionalPointer<vamba::PercentParameter> decay;
    /** Shown as "rim cutoff". */
    chowdsp::OptionalPointer<vamba::FreqParameter> lowCut;
    /** Feedback resistances in ohms. */
    PerResonator<vamba::FloatParameterBase> resonatorRfb;
    /** Gain resistances in ohms. */
    PerResonator<vamba::FloatParameterBase> resonatorRg;
    /** Capacitances in farads. */
    PerResonator<chowdsp::MetricParameter> resonatorC58;
    PerResonator<chowdsp::MetricParameter> resonatorC59;
    PerResonator<vamba::TweakFreqParameter> feedbackCutoff;
    /** Balance of the two resonators, in decibels. */
    PerResonator<vamba::TweakGainParameter> oscGain;

    /** The voice's effect chain, in processing order. */
    SnareClapEffectsParams effects;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (RimParams)
};
} // namespace vamba::dsp
