/*
 * Formats and parses float parameter values with metric prefixes. toString picks the first row of
 * prefixRows whose threshold is above the value's magnitude, falling back to the giga row, then
 * scales the value by that row's factor and appends the row's prefix text. fromString splits off
 * the text after the last digit or point and applies the factor of the first prefixSearch entry
 * with a letter in that text. The constructor passes toString, bound to the unit suffix and
 * decimal count, and fromString to FloatParameter.
 */
#include "framework/metric_parameter.h"

#include "framework/param_utils.h"

#include <array>

namespace chowdsp
{
namespace
{
    struct PrefixRow
    {
        float below;        // the row applies when the magnitude is below this
        const char* prefix; // UTF-8
        float factor;
    };

    // Thresholds are floats on purpose: 1e-12f must count as pico, not femto.
    constexpr std::array<PrefixRow, 8> prefixRows { {
        { 1.0e-12f, " f", 1.0e15f },
        { 1.0e-9f, " p", 1.0e12f },
        { 1.0e-6f, " n", 1.0e9f },
        { 1.0e-3f, " \xce\xbc", 1.0e6f }, // mu
        { 1.0f, " m", 1.0e3f },
        { 1.0e3f, " ", 1.0f },
        { 1.0e6f, " k", 1.0e-3f },
        { 1.0e9f, " M", 1.0e-6f },
    } };
    // Used for magnitudes of 1e9 and above; its threshold field is never read.
    constexpr PrefixRow gigaRow { 0.0f, " G", 1.0e-9f };

    struct PrefixLetters
    {
        const char* letters; // UTF-8
        float factor;
    };

    // The first entry with any letter found in the trailing text wins, so the order decides ties.
    constexpr std::array<PrefixLetters, 8> prefixSearch { {
        { "G", 1.0e9f },
        { "M", 1.0e6f },
        { "kK", 1.0e3f },
        { "m", 1.0e-3f },
        { "u\xce\xbc", 1.0e-6f },
        { "n", 1.0e-9f },
        { "p", 1.0e-12f },
        { "f", 1.0e-15f },
    } };

    // For example, magnitude 0.002 is not below 1e-3 but is below 1, so the milli row applies and
    // 0.002 prints as 2.
    const PrefixRow& prefixFor (float magnitude)
    {
        for (const auto& row : prefixRows)
            if (magnitude < row.below)
                return row;
        return gigaRow;
    }
} // namespace

MetricParameter::MetricParameter (const juce::ParameterID& parameterID,
                                  const juce::String& paramName,
                                  const juce::NormalisableRange<float>& paramRange,
                                  float defaultValue,
                                  const juce::String& unitSuffix,
                                  int numDecimalPlaces)
    : FloatParameter (
        parameterID,
        paramName,
        paramRange,
        defaultValue,
        [unitSuffix, numDecimalPlaces] (float value) { return toString (value, numDecimalPlaces) + unitSuffix; },
        &fromString)
{
}

MetricParameter::~MetricParameter() = default;

juce::String MetricParameter::toString (float value, int numDecimalPlaces)
{
    // For example, -2500 has magnitude 2500, so the kilo row scales it to -2.5.
    const auto& row = prefixFor (std::abs (value));
    const auto scaled = value * row.factor;
    const auto number = numDecimalPlaces != 0 ? juce::String (scaled, numDecimalPlaces)
                                              : juce::String (vamba::truncate_with_tolerance (scaled));
    return number + juce::String::fromUTF8 (row.prefix);
}

float MetricParameter::fromString (const juce::String& str)
{
    // For "1.5 kHz" the last number character is at index 2, giving "1.5" and " kHz", and the k
    // entry makes the result 1500.
    const auto lastNumberChar = str.lastIndexOfAnyOf ("0123456789.");
    const auto numberPart = str.substring (0, lastNumberChar + 1);
    const auto rest = str.substring (lastNumberChar + 1);

    auto factor = 1.0f;
    for (const auto& search : prefixSearch)
    {
        if (rest.containsAnyOf (juce::String::fromUTF8 (search.letters)))
        {
            factor = search.factor;
            break;
        }
    }
    return factor * numberPart.getFloatValue();
}
} // namespace chowdsp
