#include "dsp/params/voice_param_conversions.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "framework/metric_parameter.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
juce::String resistance_to_string (float ohms, int numDecimalPlaces)
{
    return chowdsp::MetricParameter::toString (ohms, numDecimalPlaces) + juce::String::fromUTF8 ("\xce\xa9"); // U+03A9 omega
}

juce::String resistance_whole_to_string (float ohms)
{
    return resistance_to_string (ohms, 0);
}

juce::String resistance_fine_to_99k_to_string (float ohms)
{
    // Written as "not above" so that a value that is not a number takes the decimal.
    return resistance_to_string (ohms, ohms > 99000.0f ? 0 : 1);
}

juce::String resistance_fine_1k_to_9k9_to_string (float ohms)
{
    return resistance_to_string (ohms, (ohms > 999.0f && ohms <= 9900.0f) ? 1 : 0);
}

float resistance_from_string (const juce::String& text)
{
    return chowdsp::MetricParameter::fromString (text);
}

juce::String count_to_string (float value)
{
    // nearbyint follows the default rounding mode: to nearest, halfway cases to even.
    const auto rounded = std::nearbyint (value);
    if (! (rounded > (float) INT_MIN)) // also catches a value that is not a number
        return juce::String (rounded < 0.0f ? INT_MIN : 0);
    if (rounded >= (float) INT_MAX)
        return juce::String (INT_MAX);
    return juce::String ((int) rounded);
}

juce::String truncated_count_to_string (float value)
{
    return count_to_string (std::trunc (value));
}

float count_from_string (const juce::String& text)
{
    const std::string utf8 = text.toStdString();
    const char* pos = utf8.data();
    const char* const end = pos + utf8.size();

    // As the C library's integer reading: blanks, one optional sign, then digits.
    while (pos != end && std::isspace ((unsigned char) *pos))
        ++pos;

    bool negative = false;
    if (pos != end && (*pos == '+' || *pos == '-'))
        negative = (*pos++ == '-');

    if (pos == end || ! std::isdigit ((unsigned char) *pos))
        return 0.0f;

    long long magnitude = 0;
    const auto error = std::from_chars (pos, end, magnitude).ec;

    // A run of digits too long for any integer saturates rather than wrapping.
    if (error == std::errc::result_out_of_range || magnitude > (long long) INT_MAX + 1)
        magnitude = (long long) INT_MAX + 1;

    const long long value = negative ? -magnitude : std::min (magnitude, (long long) INT_MAX);
    return (float) (int) value;
}

double tom_pitch_to_frequency (const FloatParameterBase& low, const FloatParameterBase& high, double x) noexcept
{
    // get_modulated_value reads both modulation offsets as relaxed atomics: no lock, no allocation.
    const double lo = low.get_modulated_value();
    const double hi = high.get_modulated_value();
    return lo + x * (hi - lo);
}
} // namespace vamba::dsp
