#pragma once

#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Which tom a tom parameter set (and its voice) serves. */
enum class TomsMode
{
    Low = 0,
    High = 2,
};

template <TomsMode mode>
struct TomNames;

template <>
struct TomNames<TomsMode::Low>
{
    static constexpr chowdsp::StringLiteral prefix { "tom_low_" };
    static constexpr chowdsp::StringLiteral name { "tom low" };
};

template <>
struct TomNames<TomsMode::High>
{
    static constexpr chowdsp::StringLiteral prefix { "tom_high_" };
    static constexpr chowdsp::StringLiteral name { "tom high" };
};

/** Parameters of a tom: its five main knobs (rumble, pitch shown as "frequency", q shown as
    "length", sustain, pulse cutoff), nine calibration controls, its effect chain and its mixer
    strip, registered in the host's order. The pitch knob (0..1) carries a mapping to hertz
    between the current pitch low and pitch high, for the editor's note names. Both toms share
    every member, range and order; they differ in names and some calibration defaults. */
template <TomsMode mode>
class TomParams : public chowdsp::ParamHolder
{
public:
    /** Start of every identifier ("tom_low_", "tom_high_"). */
    static constexpr auto prefix = TomNames<mode>::prefix;
    /** The voice's name: start of every display name and the name of its mixer strip. */
    static constexpr auto name = TomNames<mode>::name;

    explicit TomParams (chowdsp::ParamHolder* parent);
    ~TomParams();

    chowdsp::OptionalPointer<vamba::PercentParameter> rumble;
    chowdsp::OptionalPointer<vamba::PercentParameter> pitch;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> q;
    chowdsp::OptionalPointer<vamba::PercentParameter> sustain;
    chowdsp::OptionalPointer<vamba::FreqParameter> pulse_cutoff;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pulse_width;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> pulse_gain;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> makeup_cutoff;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> makeup_gain;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> rumble_low_cut;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> rumble_high_cut;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> rumble_gain;
    /** Frequency of the pitch knob's bottom. */
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> pitch_low;
    /** Frequency of the pitch knob's top. */
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> pitch_high;

    /** The voice's effect chain, in processing order. */
    TonalEffectsParams effects;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (TomParams)
};

extern template class TomParams<TomsMode::Low>;
extern template class TomParams<TomsMode::High>;
} // namespace vamba::dsp
