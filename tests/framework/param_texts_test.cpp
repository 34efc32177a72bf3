#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "framework/metric_parameter.h"
#include "framework/param_utils.h"

namespace
{
namespace PU = chowdsp::ParamUtils;

juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

juce::String gainText (float v) { return vamba::gain_to_string (v); }
juce::String mixerGainTextFloorMinus36 (float v) { return vamba::mixer_gain_to_string (v, -36.0f); }

struct ToTextCase
{
    juce::String (*toText) (float);
    float value;
    const char* text; // UTF-8
};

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
    { &gainText, -3.5f, "-3.5dB" },
    { &gainText, -24.7f, "-24dB" },
    { &gainText, 9.96f, "10.0dB" },
    { &gainText, 10.2f, "10dB" },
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
};

TEST (ParamTexts, ValueToText)
{
    for (const auto& c : toTextCases)
        EXPECT_EQ (c.toText (c.value), utf8 (c.text)) << c.value << " -> " << c.text;
}

struct ToValueCase
{
    float (*toValue) (const juce::String&);
    const char* text; // UTF-8
    float value;
};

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
};

TEST (ParamTexts, TextToValue)
{
    for (const auto& c : toValueCases)
        EXPECT_FLOAT_EQ (c.toValue (utf8 (c.text)), c.value) << c.text;
}

TEST (ParamTexts, TypedInfinityReachesTheParameter)
{
    EXPECT_EQ (PU::stringToGainVal ("-inf"), -std::numeric_limits<float>::infinity());
}

struct MetricCase
{
    float value;
    const char* unit; // UTF-8
    int decimals;
    const char* text; // UTF-8
};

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
    for (const auto& c : metricCases)
        EXPECT_EQ (chowdsp::MetricParameter::toString (c.value, c.decimals) + utf8 (c.unit), utf8 (c.text)) << c.text;
}

TEST (ParamTexts, MetricParameterShowsItsUnitAndReadsPrefixes)
{
    chowdsp::MetricParameter param ({ "r", 10000 }, "r", { 100.0f, 10000.0f }, 4700.0f, utf8 ("\xce\xa9"), 1);
    auto& ranged = static_cast<juce::RangedAudioParameter&> (param);
    EXPECT_EQ (ranged.getText (ranged.convertTo0to1 (4700.0f), 0), utf8 ("4.7 k\xce\xa9"));
    EXPECT_NEAR (ranged.convertFrom0to1 (ranged.getValueForText ("2.2k")), 2200.0f, 0.01f);
}
} // namespace
