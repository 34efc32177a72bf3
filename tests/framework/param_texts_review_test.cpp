// Branch edges of the parameter texts: every threshold from both sides, the 32-bit products and
// quotients, and typed texts that are not numbers.
#include <gtest/gtest.h>

#include "framework/metric_parameter.h"
#include "framework/param_utils.h"
#include "framework/unit_parameters.h"

namespace
{
namespace PU = chowdsp::ParamUtils;

juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// The parameter classes keep JUCE's text calls private; hosts and sliders call them through the base.
float valueForText (juce::RangedAudioParameter& param, const char* text) { return param.getValueForText (text); }

juce::String mixerGainTextFloorMinus60 (float v) { return vamba::mixer_gain_to_string (v, -60.0f); }
juce::String metricTwoDecimals (float v) { return chowdsp::MetricParameter::toString (v, 2); }
juce::String metricOneDecimal (float v) { return chowdsp::MetricParameter::toString (v, 1); }
juce::String metricNoDecimals (float v) { return chowdsp::MetricParameter::toString (v, 0); }

struct ToTextCase
{
    juce::String (*toText) (float);
    float value;
    const char* text; // UTF-8
};

const ToTextCase edgeTexts[] = {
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

TEST (ParamTextsReview, BranchEdgesOfValueToText)
{
    for (const auto& c : edgeTexts)
        EXPECT_EQ (c.toText (c.value), utf8 (c.text)) << c.value << " -> " << c.text;
}

struct ToValueCase
{
    float (*toValue) (const juce::String&);
    const char* text; // UTF-8
    float value;
};

const ToValueCase edgeValues[] = {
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

TEST (ParamTextsReview, TextToValueEdges)
{
    for (const auto& c : edgeValues)
        EXPECT_FLOAT_EQ (c.toValue (utf8 (c.text)), c.value) << c.text;
}

// "nan" is read as not-a-number, which no range clamps; the parameter reads it as a text without
// a number (0) so that it never becomes a parameter's value.
TEST (ParamTextsReview, TypedNotANumberReadsAsZero)
{
    chowdsp::FloatParameter plain ({ "plain", 10000 }, "plain", { -10.0f, 10.0f }, 5.0f, &PU::floatValToString, nullptr);
    vamba::GainParameter gain ({ "gain", 10000 }, "gain", { -60.0f, 12.0f }, -6.0f);
    vamba::TimeMsParameter time ({ "time", 10000 }, "time", { 1.0f, 1000.0f, 0.5f }, 50.0f);

    EXPECT_FLOAT_EQ (valueForText (plain, "nan"), 0.5f);
    EXPECT_FLOAT_EQ (valueForText (plain, "-NaN"), 0.5f);
    EXPECT_FLOAT_EQ (valueForText (gain, "nan dB"), 60.0f / 72.0f);
    EXPECT_FLOAT_EQ (valueForText (time, "nan"), 0.0f); // 0 ms clamps to the range start

    // Numbers and infinities are read as before.
    EXPECT_FLOAT_EQ (valueForText (plain, "2.5"), 0.625f);
    EXPECT_FLOAT_EQ (valueForText (gain, "-inf"), 0.0f);
    EXPECT_FLOAT_EQ (valueForText (time, "0.25 s"), time.convertTo0to1 (250.0f));
}
} // namespace
