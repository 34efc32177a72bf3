#pragma once

#include <juce_core/juce_core.h>

/** Value-to-text and text-to-value conversions of the float parameters. Values are plain (not
    normalised) in the unit the text names: decibels, milliseconds, hertz, fractions for percent.
    All are pure and may run on any thread. */
namespace chowdsp::ParamUtils
{
/** Fixed notation with 2 decimals: 0.5 -> "0.50". */
juce::String floatValToString (float floatVal);

/** Fixed notation with N decimals. */
template <int NumDecimalPlaces>
juce::String floatValToStringDecimal (float floatVal)
{
    static_assert (NumDecimalPlaces > 0);
    return juce::String (floatVal, NumDecimalPlaces);
}

/** Whole percent, truncated toward zero: 0.999 -> "99%". */
juce::String percentValToString (float percentVal);

/** The text's leading number (0 when there is none). */
float stringToFloatVal (const juce::String& s);
/** Leading number divided by 100: "50%" -> 0.5. */
float stringToPercentVal (const juce::String& s);
/** Leading number, in decibels. */
float stringToGainVal (const juce::String& s);
/** Leading number: the ratio's first term. */
float stringToRatioVal (const juce::String& s);
/** Leading number in hertz, times 1000 for a text ending in "k", "kHz" or "khz". */
float stringToFreqVal (const juce::String& s);
/** Leading number in milliseconds, times 1000 for a text ending in " s", " S", " seconds" or " Seconds". */
float stringToTimeMsVal (const juce::String& s);
} // namespace chowdsp::ParamUtils

/** Texts of the unit parameter classes. */
namespace vamba
{
/** The whole part of a value, cut toward zero, where a value a float rounding error short of the
    next whole number away from zero counts as that number: 24.999998 reads 25, 0.0099999998 * 100
    reads 1, 0.28999 * 100 still reads 28. Every text that truncates goes through it. */
int truncate_with_tolerance (float value) noexcept;

/** Hertz up to and including 1000 ("440 Hz"), above it kilohertz with 1 decimal ("1.5 kHz"). */
juce::String freq_to_string (float value);
/** Hertz below 1000 ("999 Hz"), from 1000 on kilohertz with 2 decimals ("1.00k"). */
juce::String tweak_freq_to_string (float value);

/** Whole decibels from a magnitude of 10 on ("-24dB"), else 1 decimal ("-3.5dB"). */
juce::String gain_to_string (float value);
/** "-inf" at or below the floor, else the gain text. */
juce::String mixer_gain_to_string (float value, float negative_infinity_db);
/** 1 decimal and a spaced unit: "3.0 dB". */
juce::String tweak_gain_to_string (float value);

/** Milliseconds: ".05 ms", ".50 ms", "2.5 ms", "25 ms", then seconds with 2 decimals ("0.25 s"). */
juce::String time_ms_to_string (float value);
/** As the time text, except that exactly 0 reads "0 ms". */
juce::String tweak_time_ms_to_string (float value);

/** "4.5 : 1". */
juce::String ratio_to_string (float value);
} // namespace vamba
