#pragma once

#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/metric_parameter.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Which conga a conga parameter set (and its voice) serves. */
enum class CongaMode
{
    Low = 0,
    High = 2,
};

template <CongaMode mode>
struct CongaNames;

template <>
struct CongaNames<CongaMode::Low>
{
    static constexpr chowdsp::StringLiteral prefix { "cong_low_" };
    static constexpr chowdsp::StringLiteral name { "conga low" };
};

template <>
struct CongaNames<CongaMode::High>
{
    static constexpr chowdsp::StringLiteral prefix { "cong_hi_" };
    static constexpr chowdsp::StringLiteral name { "conga high" };
};

/** Parameters of a conga: five main knobs (pitch, decay, slap, tone, pulse cutoff), five
    calibration controls of its circuit, three ranges through which its voice turns knob values
    into component values, its effect chain and its mixer strip, registered in the host's order.
    Both congas share everything but their names and the tone default. */
template <CongaMode mode>
class CongaParams : public chowdsp::ParamHolder
{
public:
    /** Start of every identifier ("cong_low_", "cong_hi_"). */
    static constexpr auto prefix = CongaNames<mode>::prefix;
    /** The voice's name: start of every display name and the name of its mixer strip. */
    static constexpr auto name = CongaNames<mode>::name;

    explicit CongaParams (chowdsp::ParamHolder* parent);
    ~CongaParams();

    /** Modulated decay (0..1) to the resonator's decay component. */
    const juce::NormalisableRange<float> decay_range;
    /** Modulated pulse cutoff (0..1) to the pulse filter's capacitance in farads. */
    const juce::NormalisableRange<float> pulse_cutoff_range;
    /** One minus the modulated tone (0..1) to the tone capacitance in farads. */
    const juce::NormalisableRange<float> tone_range;

    chowdsp::OptionalPointer<vamba::PercentParameter> pitch;
    chowdsp::OptionalPointer<vamba::PercentParameter> decay;
    /** Shown as "slap". */
    chowdsp::OptionalPointer<vamba::PercentParameter> bite;
    chowdsp::OptionalPointer<vamba::PercentParameter> tone;
    chowdsp::OptionalPointer<vamba::PercentParameter> pulse_cutoff;
    /** Pulse resistance in ohms. */
    chowdsp::OptionalPointer<chowdsp::MetricParameter> pulse_rp;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> attack;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> pitch_low;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> pitch_high;
    /** Resonator feedback resistance in ohms. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> res_rfb;

    /** The voice's effect chain, in processing order. */
    TonalEffectsParams effects;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (CongaParams)
};

extern template class CongaParams<CongaMode::Low>;
extern template class CongaParams<CongaMode::High>;
} // namespace vamba::dsp
