#include "framework/param_utils.h"

#include <cmath>

namespace chowdsp::ParamUtils
{
juce::String floatValToString (float floatVal)
{
    return floatValToStringDecimal<2> (floatVal);
}

juce::String percentValToString (float percentVal)
{
    return juce::String ((int) (percentVal * 100.0f)) + "%";
}

float stringToFloatVal (const juce::String& s)
{
    return s.getFloatValue();
}

float stringToPercentVal (const juce::String& s)
{
    return s.getFloatValue() / 100.0f;
}

float stringToGainVal (const juce::String& s)
{
    return s.getFloatValue();
}

float stringToRatioVal (const juce::String& s)
{
    return s.getFloatValue();
}

float stringToFreqVal (const juce::String& s)
{
    const auto value = s.getFloatValue();
    if (s.getLastCharacter() == 'k' || s.endsWith ("kHz") || s.endsWith ("khz"))
        return value * 1000.0f;
    return value;
}

float stringToTimeMsVal (const juce::String& s)
{
    const auto value = s.getFloatValue();
    if (s.endsWith (" s") || s.endsWith (" S") || s.endsWith (" seconds") || s.endsWith (" Seconds"))
        return value * 1000.0f;
    return value;
}
} // namespace chowdsp::ParamUtils

namespace vamba
{
int truncate_with_tolerance (float value) noexcept
{
    // A value that went through the normalised range and back, or was stepped by 0.01, lands a few
    // float steps off its whole number; past 1e-4 away it is a real fraction.
    constexpr float tolerance = 1.0e-4f;
    const auto whole = std::floor (std::abs (value) + tolerance);
    return static_cast<int> (value < 0.0f ? -whole : whole);
}

juce::String freq_to_string (float value)
{
    if (value <= 1000.0f)
        return juce::String ((int) value) + " Hz";
    return juce::String (value / 1000.0f, 1) + " kHz";
}

juce::String tweak_freq_to_string (float value)
{
    if (value < 1000.0f)
        return juce::String ((int) value) + " Hz";
    return juce::String (value / 1000.0f, 2) + "k";
}

juce::String gain_to_string (float value)
{
    if (std::abs (value) >= 10.0f)
        return juce::String ((int) value) + "dB";
    return juce::String (value, 1) + "dB";
}

juce::String mixer_gain_to_string (float value, float negative_infinity_db)
{
    if (value <= negative_infinity_db)
        return "-inf";
    return gain_to_string (value);
}

juce::String tweak_gain_to_string (float value)
{
    return juce::String (value, 1) + " dB";
}

juce::String time_ms_to_string (float value)
{
    if (value <= 0.99f)
    {
        // Hundredths of a millisecond after the point; below 10 they need their leading zero,
        // also for values a hair under 0.1 ms (0.0995 is ".09 ms", not ".9 ms").
        const auto hundredths = (int) (value * 100.0f);
        if (value <= 0.099f || hundredths < 10)
            return ".0" + juce::String (hundredths) + " ms";
        return "." + juce::String (hundredths) + " ms";
    }
    if (value < 10.0f)
        return juce::String (value, 1) + " ms";
    if (value < 100.0f)
        return juce::String ((int) value) + " ms";
    return juce::String (value / 1000.0f, 2) + " s";
}

juce::String tweak_time_ms_to_string (float value)
{
    if (value == 0.0f)
        return "0 ms";
    return time_ms_to_string (value);
}

juce::String ratio_to_string (float value)
{
    return juce::String (value, 1) + " : 1";
}
} // namespace vamba
