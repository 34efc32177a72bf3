// Value-to-text and text-to-value conversions of the parameters: typical values, every branch
// threshold from both sides, the 32-bit products and quotients, and typed texts that are not numbers.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "framework/metric_parameter.h"
#include "framework/param_utils.h"
#include "framework/unit_parameters.h"

namespace param_texts_test
{
namespace PU = chowdsp::ParamUtils;

// Builds the expected and typed texts with fromUTF8, so the multi-byte UTF-8 sequences in the
// tables become the same characters the formatters produce instead of going through juce::String's
// plain char* constructor.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// The parameter classes keep JUCE's text calls private; hosts and sliders call them through the base.
float valueForText (juce::RangedAudioParameter& param, const char* text) { return param.getValueForText (text); }

// Binds the second argument, the floor in decibels, so the mixer gain formatter fits ToTextCase's
// one-float pointer. The rows expect "-inf" at the floor and below it (-36 and -40), and whole
// decibels just above it (-35.9 gives "-35dB").
juce::String mixerGainTextFloorMinus36 (float v) { return vamba::mixer_gain_to_string (v, -36.0f); }
juce::String mixerGainTextFloorMinus60 (float v) { return vamba::mixer_gain_to_string (v, -60.0f); }
// Binds the number of decimals for MetricParameter::toString. The prefix is chosen from the value,
// and no unit is appended: MetricToString adds the unit itself.
juce::String metricTwoDecimals (float v) { return chowdsp::MetricParameter::toString (v, 2); }
juce::String metricOneDecimal (float v) { return chowdsp::MetricParameter::toString (v, 1); }
juce::String metricNoDecimals (float v) { return chowdsp::MetricParameter::toString (v, 0); }

// One formatting check: a formatter, the float it is given, and the exact text it must return.
struct ToTextCase
{
    // A plain function pointer, so capturing lambdas cannot be stored here. Formatters that need a
    // second argument go through the one-argument adapters above.
    juce::String (*toText) (float);
    float value;
    const char* text; // UTF-8
};

// Expected texts show that most formatters cut digits off rather than round once they drop
// decimals. gain_to_string keeps one rounded decimal below a magnitude of 10, so 9.96 gives
// "10.0dB". From 10 on it truncates, so 10.2 gives "10dB" and -24.7 gives "-24dB".
// tweak_freq_to_string truncates hertz, so 999.9 gives "999 Hz". From 1000 on it shows kilohertz
// with two rounded decimals, so 12345 gives "12.35k". time_ms_to_string switches to seconds at 100
// ms, so 250 gives "0.25 s".
const ToTextCase toTextCases[] = {
    { &PU::floatValToString, 0.5f, "0.50" },
    { &PU::floatValToString, -0.001f, "-0.00" },
    { &PU::floatValToStringDecimal<3>, 0.1234f, "0.123" },
    { &PU::floatValToStringDecimal<2>, 1.005f, "1.00" },
    { &PU::percentValToString, 0.5f, "50%" },
    { &PU::percentValToString, 0.999f, "99%" },
    { &PU::percentValToString, -0.25f, "-25%" },
    { &PU::percentValToString, 0.004f, "0%" },
    { &PU::percentValToString, -0.005f, "0%" },
    { &vamba::freq_to_string, 440.0f, "440 Hz" },
    { &vamba::freq_to_string, 1000.0f, "1000 Hz" },
    { &vamba::freq_to_string, 1500.0f, "1.5 kHz" },
    { &vamba::tweak_freq_to_string, 999.9f, "999 Hz" },
    { &vamba::tweak_freq_to_string, 1000.0f, "1.00k" },
    { &vamba::tweak_freq_to_string, 12345.0f, "12.35k" },
    { &vamba::gain_to_string, -3.5f, "-3.5dB" },
    { &vamba::gain_to_string, -24.7f, "-24dB" },
    { &vamba::gain_to_string, 9.96f, "10.0dB" },
    { &vamba::gain_to_string, 10.2f, "10dB" },
    { &mixerGainTextFloorMinus36, -36.0f, "-inf" },
    { &mixerGainTextFloorMinus36, -40.0f, "-inf" },
    { &mixerGainTextFloorMinus36, -35.9f, "-35dB" },
    { &vamba::tweak_gain_to_string, 3.0f, "3.0 dB" },
    { &vamba::time_ms_to_string, 0.0f, ".00 ms" },
    { &vamba::time_ms_to_string, 0.05f, ".05 ms" },
    { &vamba::time_ms_to_string, 0.0995f, ".09 ms" }, // just under 0.1 ms keeps its leading zero
    { &vamba::time_ms_to_string, 0.5f, ".50 ms" },
    { &vamba::time_ms_to_string, 2.5f, "2.5 ms" },
    { &vamba::time_ms_to_string, 25.7f, "25 ms" },
    { &vamba::time_ms_to_string, 250.0f, "0.25 s" },
    { &vamba::tweak_time_ms_to_string, 0.0f, "0 ms" },
    { &vamba::tweak_time_ms_to_string, 0.5f, ".50 ms" },
    { &vamba::ratio_to_string, 4.5f, "4.5 : 1" },
    { &PU::floatValToString, 1234.567f, "1234.57" },
    { &PU::floatValToString, -2.5f, "-2.50" },
    { &PU::floatValToStringDecimal<3>, -0.0004f, "-0.000" },
    // Percent: the product is a float, so 0.29 gives 29 (in double it would be 28.99...).
    { &PU::percentValToString, 1.0f, "100%" },
    { &PU::percentValToString, -1.0f, "-100%" },
    { &PU::percentValToString, 0.29f, "29%" },
    { &PU::percentValToString, 0.57f, "57%" },
    // Frequency: hertz up to and including 1000, the quotient is a float (1.05f is 1.0499...).
    { &vamba::freq_to_string, 20.0f, "20 Hz" },
    { &vamba::freq_to_string, 440.7f, "440 Hz" },
    { &vamba::freq_to_string, 1000.1f, "1.0 kHz" },
    { &vamba::freq_to_string, 1050.0f, "1.0 kHz" },
    { &vamba::freq_to_string, 20000.0f, "20.0 kHz" },
    { &vamba::tweak_freq_to_string, 50.5f, "50 Hz" },
    { &vamba::tweak_freq_to_string, 999.99f, "999 Hz" },
    { &vamba::tweak_freq_to_string, 1005.0f, "1.00k" },
    { &vamba::tweak_freq_to_string, 20000.0f, "20.00k" },
    // Gain: whole decibels from a magnitude of 10 on, else one decimal.
    { &vamba::gain_to_string, 10.0f, "10dB" },
    { &vamba::gain_to_string, -10.0f, "-10dB" },
    { &vamba::gain_to_string, 12.9f, "12dB" },
    { &vamba::gain_to_string, 9.99f, "10.0dB" },
    { &vamba::gain_to_string, -9.96f, "-10.0dB" },
    { &vamba::gain_to_string, 0.0f, "0.0dB" },
    { &vamba::gain_to_string, -0.04f, "-0.0dB" },
    { &mixerGainTextFloorMinus60, -60.0f, "-inf" },
    { &mixerGainTextFloorMinus60, -59.99f, "-59dB" },
    { &mixerGainTextFloorMinus60, -3.5f, "-3.5dB" },
    { &vamba::tweak_gain_to_string, -0.04f, "-0.0 dB" },
    { &vamba::tweak_gain_to_string, -12.0f, "-12.0 dB" },
    { &vamba::tweak_gain_to_string, 24.36f, "24.4 dB" },
    // Time: every branch from both sides.
    { &vamba::time_ms_to_string, 0.099f, ".09 ms" },
    { &vamba::time_ms_to_string, 0.1f, ".10 ms" },
    { &vamba::time_ms_to_string, 0.25f, ".25 ms" },
    { &vamba::time_ms_to_string, 0.95f, ".95 ms" }, // float product: 95, not 94
    { &vamba::time_ms_to_string, 1.0f, "1.0 ms" },
    { &vamba::time_ms_to_string, 2.55f, "2.5 ms" }, // 2.55f is 2.5499...
    { &vamba::time_ms_to_string, 9.99f, "10.0 ms" },
    { &vamba::time_ms_to_string, 10.0f, "10 ms" },
    { &vamba::time_ms_to_string, 99.9f, "99 ms" },
    { &vamba::time_ms_to_string, 100.0f, "0.10 s" },
    { &vamba::time_ms_to_string, 1500.0f, "1.50 s" },
    { &vamba::tweak_time_ms_to_string, 0.05f, ".05 ms" },
    { &vamba::tweak_time_ms_to_string, 250.0f, "0.25 s" },
    { &vamba::ratio_to_string, 1.0f, "1.0 : 1" },
    { &vamba::ratio_to_string, 20.0f, "20.0 : 1" },
    { &vamba::ratio_to_string, 1.55f, "1.5 : 1" },
    // Metric prefixes: thresholds are floats, so each power of ten takes the larger prefix.
    { &metricOneDecimal, 999.5f, "999.5 " },
    { &metricOneDecimal, 1000.0f, "1.0 k" },
    { &metricOneDecimal, 1.0e6f, "1.0 M" },
    { &metricOneDecimal, 1.0e9f, "1.0 G" },
    { &metricOneDecimal, 0.5f, "500.0 m" },
    { &metricOneDecimal, -4700.0f, "-4.7 k" },
    { &metricTwoDecimals, 0.001f, "1.00 m" },
    { &metricTwoDecimals, 1.0e-6f, "1.00 \xce\xbc" },
    { &metricTwoDecimals, 1.0e-9f, "1.00 n" },
    { &metricTwoDecimals, 1.0e-15f, "1.00 f" },
    { &metricNoDecimals, 999.9f, "999 " },
    { &metricNoDecimals, -2.5e-3f, "-2 m" },
};

// Each row is checked on its own. The streamed value and expected text name the failing row,
// because the loop gives every row the same source line.
TEST (ParamTexts, ValueToText)
{
    for (const auto& c : toTextCases)
        EXPECT_EQ (c.toText (c.value), utf8 (c.text)) << c.value << " -> " << c.text;
}

// One parsing check: a parser, the typed UTF-8 text, and the float it must yield.
struct ToValueCase
{
    // Parsers take a juce::String, so the test converts each row's bytes with utf8 before the
    // call.
    float (*toValue) (const juce::String&);
    const char* text; // UTF-8
    float value;
};

// The expected values fix the parsers' edge rules. Text without a leading number reads as 0 ("no
// number", "", "kilo", "abc"). Only the leading number counts ("2 k 5" gives 2, "  -1.5e2xyz"
// gives -150). Kilohertz needs a lower-case k, so "2 KHZ" gives 2. Seconds need a space before an
// s or S, so "2s" stays 2 ms and "3 sec" stays 3 ms. When a text holds two metric prefixes, the
// earlier one in the parser's search order wins, so "5Gk" gives 5e9.
const ToValueCase toValueCases[] = {
    { &PU::stringToFloatVal, "0.50", 0.5f },
    { &PU::stringToFloatVal, "no number", 0.0f },
    { &PU::stringToPercentVal, "50%", 0.5f },
    { &PU::stringToGainVal, " -3.5dB", -3.5f },
    { &PU::stringToRatioVal, "4.5 : 1", 4.5f },
    { &PU::stringToFreqVal, "1.5k", 1500.0f },
    { &PU::stringToFreqVal, "2 kHz", 2000.0f },
    { &PU::stringToFreqVal, "2 khz", 2000.0f },
    { &PU::stringToFreqVal, "2 KHZ", 2.0f }, // all capitals is not kilohertz
    { &PU::stringToFreqVal, "440 Hz", 440.0f },
    { &PU::stringToTimeMsVal, "0.25 s", 250.0f },
    { &PU::stringToTimeMsVal, "2 S", 2000.0f },
    { &PU::stringToTimeMsVal, "1 seconds", 1000.0f },
    { &PU::stringToTimeMsVal, "1 Seconds", 1000.0f },
    { &PU::stringToTimeMsVal, "12 ms", 12.0f },
    { &PU::stringToTimeMsVal, "2s", 2.0f }, // without the space: milliseconds
    { &chowdsp::MetricParameter::fromString, "22 nF", 2.2e-8f },
    { &chowdsp::MetricParameter::fromString, "4.7u", 4.7e-6f },
    { &chowdsp::MetricParameter::fromString, "4.7 \xce\xbc" "F", 4.7e-6f },
    { &chowdsp::MetricParameter::fromString, "1.5k", 1500.0f },
    { &chowdsp::MetricParameter::fromString, "1.5 K", 1500.0f },
    { &chowdsp::MetricParameter::fromString, "3 M", 3.0e6f },
    { &chowdsp::MetricParameter::fromString, "3 G", 3.0e9f },
    { &chowdsp::MetricParameter::fromString, "3 m", 3.0e-3f },
    { &chowdsp::MetricParameter::fromString, "3 p", 3.0e-12f },
    { &chowdsp::MetricParameter::fromString, "3 f", 3.0e-15f },
    { &chowdsp::MetricParameter::fromString, "-3 nF", -3.0e-9f },
    { &chowdsp::MetricParameter::fromString, "2 k 5", 2.0f },
    { &chowdsp::MetricParameter::fromString, "220.0 \xce\xa9", 220.0f },
    { &chowdsp::MetricParameter::fromString, "kilo", 0.0f },
    { &PU::stringToFloatVal, "  -1.5e2xyz", -150.0f },
    { &PU::stringToPercentVal, "-25 %", -0.25f },
    { &PU::stringToPercentVal, "12.5%", 0.125f },
    { &PU::stringToGainVal, "+6 dB", 6.0f },
    { &PU::stringToRatioVal, "8:1", 8.0f },
    { &PU::stringToFreqVal, "1.5 k", 1500.0f },
    { &PU::stringToFreqVal, "2kHz", 2000.0f },
    { &PU::stringToFreqVal, "3 KHz", 3.0f },
    { &PU::stringToFreqVal, "10 K", 10.0f },
    { &PU::stringToFreqVal, "1e3", 1000.0f },
    { &PU::stringToFreqVal, "", 0.0f },
    { &PU::stringToTimeMsVal, "1.5 seconds", 1500.0f },
    { &PU::stringToTimeMsVal, "2 Seconds", 2000.0f },
    { &PU::stringToTimeMsVal, "0.5 S", 500.0f },
    { &PU::stringToTimeMsVal, "3 sec", 3.0f },
    { &PU::stringToTimeMsVal, "40 ms", 40.0f },
    { &chowdsp::MetricParameter::fromString, "4.7 \xce\xbc" "F", 4.7f * 1.0e-6f },
    { &chowdsp::MetricParameter::fromString, "10 M\xce\xa9", 1.0e7f },
    { &chowdsp::MetricParameter::fromString, "100mF", 0.1f },
    { &chowdsp::MetricParameter::fromString, "  -2.2 uF", -2.2f * 1.0e-6f },
    { &chowdsp::MetricParameter::fromString, "abc", 0.0f },
    { &chowdsp::MetricParameter::fromString, "5Gk", 5.0e9f },  // G is searched first
    { &chowdsp::MetricParameter::fromString, "2.5 Km", 2500.0f }, // kilo before milli
};

// Compares with EXPECT_FLOAT_EQ, within a few ULPs. A parsed product such as 4.7 times 1e-6 need
// not be bit-equal to the literal 4.7e-6f.
TEST (ParamTexts, TextToValue)
{
    for (const auto& c : toValueCases)
        EXPECT_FLOAT_EQ (c.toValue (utf8 (c.text)), c.value) << c.text;
}

// The gain parser passes a typed "-inf" through as negative infinity. It is the parameter's range
// that clamps it: gain reads "-inf" as normalised 0 further down.
TEST (ParamTexts, TypedInfinityReachesTheParameter)
{
    EXPECT_EQ (PU::stringToGainVal ("-inf"), -std::numeric_limits<float>::infinity());
}

// "nan" is read as not-a-number, which no range clamps; the parameter reads it as a text without
// a number (0) so that it never becomes a parameter's value.
TEST (ParamTexts, TypedNotANumberReadsAsZero)
{
    // The range is -10 to 10 with default 5. A text read as 0 therefore normalises to (0 - -10) /
    // 20 = 0.5, and "2.5" to 12.5 / 20 = 0.625.
    chowdsp::FloatParameter plain ({ "plain", 10000 }, "plain", { -10.0f, 10.0f }, 5.0f, &PU::floatValToString, nullptr);
    // The range is -60 to 12 dB, a span of 72. A "nan dB" read as 0 dB sits 60 dB above the
    // bottom, giving 60/72.
    vamba::GainParameter gain ({ "gain", 10000 }, "gain", { -60.0f, 12.0f }, -6.0f);
    // The range runs from 1 ms to 1000 ms with a step of 0.5. The 0 ms that "nan" turns into lies
    // below the start and clamps to normalised 0.
    vamba::TimeMsParameter time ({ "time", 10000 }, "time", { 1.0f, 1000.0f, 0.5f }, 50.0f);

    EXPECT_FLOAT_EQ (valueForText (plain, "nan"), 0.5f);
    // A sign and capitals do not stop the not-a-number text from being treated as a text without a
    // number.
    EXPECT_FLOAT_EQ (valueForText (plain, "-NaN"), 0.5f);
    EXPECT_FLOAT_EQ (valueForText (gain, "nan dB"), 60.0f / 72.0f);
    EXPECT_FLOAT_EQ (valueForText (time, "nan"), 0.0f); // 0 ms clamps to the range start

    // Numbers and infinities are read as before.
    EXPECT_FLOAT_EQ (valueForText (plain, "2.5"), 0.625f);
    // Negative infinity clamps to the bottom of the gain range, so normalised 0.
    EXPECT_FLOAT_EQ (valueForText (gain, "-inf"), 0.0f);
    // Compares against the parameter's own convertTo0to1, so the check does not depend on how
    // TimeMsParameter maps milliseconds to 0..1. The text "0.25 s" must first become 250 ms.
    EXPECT_FLOAT_EQ (valueForText (time, "0.25 s"), time.convertTo0to1 (250.0f));
}

// One metric formatting check: the value, the unit appended after the prefix, the number of
// decimals, and the full expected text.
struct MetricCase
{
    float value;
    const char* unit; // UTF-8
    int decimals;
    const char* text; // UTF-8
};

// The rows pin the prefix choice across its whole span, from G down to f. Zero has no larger
// prefix to take, so it gets the smallest one: 0 shows as "0.00 fF".
const MetricCase metricCases[] = {
    { 4700.0f, "\xce\xa9", 1, "4.7 k\xce\xa9" },
    { 220.0f, "\xce\xa9", 1, "220.0 \xce\xa9" },
    { 2.2e-8f, "F", 2, "22.00 nF" },
    { 4.7e-6f, "F", 2, "4.70 \xce\xbc" "F" },
    { 4.7e-6f, "F", 0, "4 \xce\xbc" "F" }, // 0 decimals truncates
    { 1.0e-12f, "F", 2, "1.00 pF" },
    { 0.0f, "F", 2, "0.00 fF" },
    { 0.047f, "F", 1, "47.0 mF" },
    { -2.5e6f, "F", 1, "-2.5 MF" },
    { 3.3e9f, "F", 1, "3.3 GF" },
};

TEST (ParamTexts, MetricToString)
{
    // toString ends with the prefix (or a bare space) and no unit. The unit is concatenated here,
    // so that the result matches what the parameter shows.
    for (const auto& c : metricCases)
        EXPECT_EQ (chowdsp::MetricParameter::toString (c.value, c.decimals) + utf8 (c.unit), utf8 (c.text)) << c.text;
}

TEST (ParamTexts, MetricParameterShowsItsUnitAndReadsPrefixes)
{
    // A resistance-like parameter: range 100 to 10000, default 4700, the given unit, one decimal.
    chowdsp::MetricParameter param ({ "r", 10000 }, "r", { 100.0f, 10000.0f }, 4700.0f, utf8 ("\xce\xa9"), 1);
    // The text calls are reached through the JUCE base class, as hosts and sliders reach them.
    auto& ranged = static_cast<juce::RangedAudioParameter&> (param);
    // Shows the prefix and unit together: 4700 becomes "4.7 k" plus the unit.
    EXPECT_EQ (ranged.getText (ranged.convertTo0to1 (4700.0f), 0), utf8 ("4.7 k\xce\xa9"));
    // Compares within 0.01, because "2.2k" makes a round trip through the normalised float.
    // Mapping it there and back need not return exactly 2200.
    EXPECT_NEAR (ranged.convertFrom0to1 (ranged.getValueForText ("2.2k")), 2200.0f, 0.01f);
}
} // namespace param_texts_test
