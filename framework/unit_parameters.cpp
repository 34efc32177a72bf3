/*
 * Builds the unit-specific float parameters on one base that reads the host value with per-hit
 * humanising. Each subclass differs only in its range, its pair of text conversions and, for the
 * two hertz kinds, an identity to_frequency mapping installed in the constructor.
 */
#include "framework/unit_parameters.h"

#include "framework/param_utils.h"

namespace vamba
{
namespace PU = chowdsp::ParamUtils;

FloatParameterBase::FloatParameterBase (const juce::ParameterID& parameterID,
                                        const juce::String& parameterName,
                                        const juce::NormalisableRange<float>& valueRange,
                                        float defaultValue,
                                        const ValueToText& valueToTextFunction,
                                        TextToValue textToValueFunction)
    : chowdsp::FloatParameter (parameterID, parameterName, valueRange, defaultValue, valueToTextFunction, std::move (textToValueFunction))
{
}

FloatParameterBase::~FloatParameterBase()
{
    to_frequency = nullptr;
}

float FloatParameterBase::get_modulated_value() const noexcept
{
    auto p = convertTo0to1 (get()); // snaps to the interval and clamps to the range first
    // Both offsets add in the normalised domain, so on a skewed range an offset of 0.1 moves the
    // plain value by a different amount near each end.
    p += getModulationOffset();
    p += humanize_offset.load (std::memory_order_relaxed);
    // Clamps the sum before mapping back: a normalised 0.95 with offsets of 0.1 and 0.05 sums to
    // 1.1, clamps to 1 and so gives the top of the range.
    p = p < 0.0f ? 0.0f : std::min (p, 1.0f);
    return convertFrom0to1 (p);
}

namespace
{
    juce::NormalisableRange<float> percentRange (bool isBipolar)
    {
        // A two-argument range is linear with no interval, so percent values are not snapped.
        return { isBipolar ? -1.0f : 0.0f, 1.0f };
    }

    // Installed as to_frequency by the hertz kinds, whose plain value already is the frequency; it
    // is a plain function, so installing it captures nothing.
    double identityHz (double hz) { return hz; }
} // namespace

// Shows and parses with the shared percent conversions; the range comes from isBipolar alone.
PercentParameter::PercentParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, float defaultValue, bool isBipolar)
    : FloatParameterBase (parameterID, parameterName, percentRange (isBipolar), defaultValue, &PU::percentValToString, &PU::stringToPercentVal)
{
}
PercentParameter::~PercentParameter() = default;

GainParameter::GainParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float defaultValue)
    : FloatParameterBase (parameterID, parameterName, valueRange, defaultValue, &gain_to_string, &PU::stringToGainVal)
{
}
GainParameter::~GainParameter() = default;

// The text lambda captures the floor by value because the base, and with it the lambda, is built
// before negative_infinity_db is set.
MixerGainParameter::MixerGainParameter (const juce::ParameterID& parameterID,
                                        const juce::String& parameterName,
                                        const juce::NormalisableRange<float>& valueRange,
                                        float defaultValue,
                                        float negativeInfinityDb)
    : FloatParameterBase (
        parameterID,
        parameterName,
        valueRange,
        defaultValue,
        [negativeInfinityDb] (float value) { return mixer_gain_to_string (value, negativeInfinityDb); },
        &PU::stringToGainVal),
      negative_infinity_db (negativeInfinityDb)
{
}
MixerGainParameter::~MixerGainParameter() = default;

FreqParameter::FreqParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float defaultValue)
    : FloatParameterBase (parameterID, parameterName, valueRange, defaultValue, &freq_to_string, &PU::stringToFreqVal)
{
    to_frequency = &identityHz; // the value is already in hertz
}
FreqParameter::~FreqParameter() = default;

TimeMsParameter::TimeMsParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float defaultValue)
    : FloatParameterBase (parameterID, parameterName, valueRange, defaultValue, &time_ms_to_string, &PU::stringToTimeMsVal)
{
}
TimeMsParameter::~TimeMsParameter() = default;

// The calibration kinds reuse the plain kinds' parsers; only the value-to-text function differs.
TweakGainParameter::TweakGainParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float defaultValue)
    : FloatParameterBase (parameterID, parameterName, valueRange, defaultValue, &tweak_gain_to_string, &PU::stringToGainVal)
{
}
TweakGainParameter::~TweakGainParameter() = default;

TweakFreqParameter::TweakFreqParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float defaultValue)
    : FloatParameterBase (parameterID, parameterName, valueRange, defaultValue, &tweak_freq_to_string, &PU::stringToFreqVal)
{
    to_frequency = &identityHz; // the value is already in hertz
}
TweakFreqParameter::~TweakFreqParameter() = default;

TweakTimeMsParameter::TweakTimeMsParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float defaultValue)
    : FloatParameterBase (parameterID, parameterName, valueRange, defaultValue, &tweak_time_ms_to_string, &PU::stringToTimeMsVal)
{
}
TweakTimeMsParameter::~TweakTimeMsParameter() = default;

// The fourth argument is unnamed and never read, and the base always gets defaultRatio, so a
// caller passing 2.0 still starts and resets at 4.5 : 1.
TweakRatioParameter::TweakRatioParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float)
    : FloatParameterBase (parameterID, parameterName, valueRange, defaultRatio, &ratio_to_string, &PU::stringToRatioVal)
{
}
TweakRatioParameter::~TweakRatioParameter() = default;
} // namespace vamba
