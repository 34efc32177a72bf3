#pragma once

#include <atomic>

#include "platform/fixed_size_function.h"

#include "framework/float_parameter.h"
#include "framework/param_utils.h"

namespace vamba
{
/** Float parameter that the humaniser may push per hit, and that may tell the editor which
    frequency a value stands for (for note names). DSP code reads it with get_modulated_value(). */
class FloatParameterBase : public chowdsp::FloatParameter
{
public:
    FloatParameterBase (const juce::ParameterID& parameterID,
                        const juce::String& parameterName,
                        const juce::NormalisableRange<float>& valueRange,
                        float defaultValue,
                        const ValueToText& valueToTextFunction,
                        TextToValue textToValueFunction = nullptr);

    ~FloatParameterBase() override;

    /** The value, snapped to the interval, with the host's modulation offset and then the
        humaniser's offset added in the normalised domain; never leaves the range.
        Allocation-free and lock-free: safe on the audio thread. */
    float get_modulated_value() const noexcept;

    /** Maps a plain value to hertz; empty unless the class or its parameter set installs one.
        Held inline so that installing it never allocates. */
    chowdsp::FixedSizeFunction<8, double (double)> to_frequency;

    /** Normalised offset of the current hit. Written and read on the audio thread (and reset while
        no block runs); atomic so that any other reader sees a whole value. Use relaxed ordering. */
    std::atomic<float> humanize_offset { 0.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatParameterBase)
};

/** Fraction shown as whole percent: 0 to 1, or -1 to 1 when bipolar. */
class PercentParameter : public FloatParameterBase
{
public:
    PercentParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, float defaultValue, bool isBipolar = false);
    ~PercentParameter() override;
};

/** Decibels: "-3.5dB", "-24dB". */
class GainParameter : public FloatParameterBase
{
public:
    GainParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float defaultValue);
    ~GainParameter() override;
};

/** A mixer strip's gain in decibels; at or below the floor the strip is silent and shows "-inf". */
class MixerGainParameter : public FloatParameterBase
{
public:
    MixerGainParameter (const juce::ParameterID& parameterID,
                        const juce::String& parameterName,
                        const juce::NormalisableRange<float>& valueRange,
                        float defaultValue,
                        float negativeInfinityDb);
    ~MixerGainParameter() override;

    const float negative_infinity_db;
};

/** Frequency in hertz: "440 Hz", "1.5 kHz". */
class FreqParameter : public FloatParameterBase
{
public:
    FreqParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float defaultValue);
    ~FreqParameter() override;
};

/** Time in milliseconds: ".50 ms", "2.5 ms", "25 ms", "0.25 s". */
class TimeMsParameter : public FloatParameterBase
{
public:
    TimeMsParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float defaultValue);
    ~TimeMsParameter() override;
};

/** Calibration gain in decibels: "3.0 dB". */
class TweakGainParameter : public FloatParameterBase
{
public:
    TweakGainParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float defaultValue);
    ~TweakGainParameter() override;
};

/** Calibration frequency in hertz: "999 Hz", "1.00k". */
class TweakFreqParameter : public FloatParameterBase
{
public:
    TweakFreqParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float defaultValue);
    ~TweakFreqParameter() override;
};

/** Calibration time in milliseconds; exactly 0 shows "0 ms". */
class TweakTimeMsParameter : public FloatParameterBase
{
public:
    TweakTimeMsParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float defaultValue);
    ~TweakTimeMsParameter() override;
};

/** Calibration ratio: "4.5 : 1". Always starts and resets at 4.5 : 1, whatever default a caller passes. */
class TweakRatioParameter : public FloatParameterBase
{
public:
    static constexpr float defaultRatio = 4.5f;

    TweakRatioParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, const juce::NormalisableRange<float>& valueRange, float ignoredDefault = defaultRatio);
    ~TweakRatioParameter() override;
};
} // namespace vamba
