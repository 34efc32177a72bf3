/*
 * Tests the text conversions used by voice parameters. Resistances are formatted with three
 * precision rules and read back through metric prefixes. Counts are formatted either rounding half
 * to even or cutting toward zero, and are read from the leading whole number with saturation at
 * the int limits. A parameter built with the count conversions is checked to hold typed values to
 * its range. The tom pitch mapping runs linearly between the current values of a low and a high
 * parameter and is checked at and beyond the ends, with an offset on the low end and with the ends
 * reversed.
 */
#include <gtest/gtest.h>

#include <climits>

#include "dsp/params/voice_param_conversions.h"
#include "framework/param_utils.h"
#include "framework/unit_parameters.h"
#include "testing/set_parameter.h"

namespace voice_param_conversions_test
{
using namespace vamba::dsp;

struct ResistanceCase
{
    float ohms;
    const char* text;
};

// The expected strings contain Ω, so they are decoded as UTF-8 before comparison.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

TEST (ResistanceText, OneDecimalUpToNinetyNineKiloOhms)
{
    // 99000 still shows one decimal but 99500 shows none, so the switch to whole kilo-ohms falls
    // between them; whole values cut toward zero, so 99900 gives "99" and 500010 gives "500".
    constexpr ResistanceCase cases[] = {
        { 53800.0f, "53.8 kΩ" }, { 82000.0f, "82.0 kΩ" }, { 99000.0f, "99.0 kΩ" },
        { 99500.0f, "99 kΩ" },   { 99900.0f, "99 kΩ" },   { 500010.0f, "500 kΩ" },
        { 850000.0f, "850 kΩ" },
    };
    for (auto [ohms, text] : cases)
        EXPECT_EQ (resistance_fine_to_99k_to_string (ohms), utf8 (text)) << ohms;
}

TEST (ResistanceText, WholeNumbersTruncateTowardZero)
{
    // 999999 gives "999 kΩ", not "1 MΩ": the value is cut, never rounded up into the next prefix.
    constexpr ResistanceCase cases[] = { { 80000.0f, "80 kΩ" }, { 1000000.0f, "1 MΩ" }, { 999999.0f, "999 kΩ" }, { 500000.0f, "500 kΩ" } };
    for (auto [ohms, text] : cases)
        EXPECT_EQ (resistance_whole_to_string (ohms), utf8 (text)) << ohms;
}

TEST (ResistanceText, OneDecimalOnlyBetweenOneAndNineDotNineKiloOhms)
{
    // 5000 and 9900 show one decimal, but 9950 drops to "9 kΩ" and 10000 shows none; below 1k,
    // 999.5 keeps its decimal.
    constexpr ResistanceCase cases[] = {
        { 880.0f, "880 Ω" }, { 999.0f, "999 Ω" },    { 999.5f, "999.5 Ω" }, { 5000.0f, "5.0 kΩ" },
        { 9900.0f, "9.9 kΩ" }, { 9950.0f, "9 kΩ" }, { 10000.0f, "10 kΩ" },
    };
    for (auto [ohms, text] : cases)
        EXPECT_EQ (resistance_fine_1k_to_9k9_to_string (ohms), utf8 (text)) << ohms;
}

TEST (ResistanceText, UnitIsTheGreekCapitalOmega)
{
    const auto text = resistance_whole_to_string (80000.0f);
    // The last character must be the Greek capital omega (U+03A9).
    EXPECT_EQ (text.getLastCharacter(), (juce::juce_wchar) 0x03A9);
    EXPECT_FALSE (text.containsChar ((juce::juce_wchar) 0x2126)); // not the separate ohm sign
}

TEST (ResistanceText, ReadsBackThroughTheMetricPrefix)
{
    // Prefixes scale the number: "750k" is 750000, "1M" is 1000000 and "5 mΩ" is 0.005. Text that
    // does not start with a number reads as 0.
    constexpr ResistanceCase cases[] = {
        { 53800.0f, "53.8 kΩ" }, { 880.0f, "880 Ω" }, { 750000.0f, "750k" }, { 1000000.0f, "1M" },
        { 0.005f, "5 mΩ" },      { 0.0f, "about 5k" },
    };
    for (auto [ohms, text] : cases)
        EXPECT_FLOAT_EQ (resistance_from_string (utf8 (text)), ohms) << text;
}

TEST (CountText, RoundsHalfwayToEven)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Halfway values go to the even neighbour: 5.5 gives 6 but 4.5 gives 4, and -2.5 gives -2.
    constexpr Case cases[] = { { 6.0f, "6" }, { 5.5f, "6" }, { 4.5f, "4" }, { 2.5f, "2" }, { 3.5f, "4" }, { 5.4f, "5" }, { -2.5f, "-2" }, { -3.0f, "-3" } };
    for (auto [value, text] : cases)
        EXPECT_EQ (count_to_string (value), juce::String (text)) << value;
}

TEST (CountText, TruncatedCountsCutTowardZero)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // The fraction is dropped: 6.99 gives 6 and -2.5 gives -2.
    constexpr Case cases[] = { { 6.0f, "6" }, { 6.6f, "6" }, { 6.99f, "6" }, { 5.5f, "5" }, { 1.0f, "1" }, { -2.5f, "-2" } };
    for (auto [value, text] : cases)
        EXPECT_EQ (truncated_count_to_string (value), juce::String (text)) << value;
}

TEST (CountText, ReadsTheLeadingWholeNumber)
{
    struct Case
    {
        const char* text;
        float value;
    };
    // Leading whitespace is skipped and one sign is allowed. Reading stops at the first non-digit,
    // so "6.9" is 6. No digits, a doubled sign or a space after the sign gives 0; leading zeros
    // are fine.
    constexpr Case cases[] = {
        { "6", 6.0f },      { " 7 harmonics", 7.0f }, { "6.9", 6.0f }, { "7.9", 7.0f }, { "many", 0.0f },
        { "abc", 0.0f },    { "", 0.0f },             { "-4", -4.0f }, { "+5", 5.0f },  { "\t\n 3", 3.0f },
        { "--5", 0.0f },    { "- 5", 0.0f },          { "007", 7.0f },
    };
    for (auto [text, value] : cases)
        EXPECT_EQ (count_from_string (text), value) << text;
}

TEST (CountText, OverlongNumbersSaturateInsteadOfOverflowing)
{
    // Values past the int range stop at INT_MAX or INT_MIN instead of wrapping.
    EXPECT_EQ (count_from_string ("2147483647"), (float) INT_MAX);
    EXPECT_EQ (count_from_string ("99999999999999999999999"), (float) INT_MAX);
    EXPECT_EQ (count_from_string ("-2147483648"), (float) INT_MIN);
    EXPECT_EQ (count_from_string ("-99999999999999999999999"), (float) INT_MIN);
}

TEST (CountText, TheParameterLimitsTypedCountsToItsRange)
{
    // A count parameter limited to 2 to 8, wired with the count formatter and parser.
    vamba::FloatParameterBase hands { juce::ParameterID { "hands", 10000 }, "hands", { 2.0f, 8.0f }, 5.0f, &count_to_string, &count_from_string };
    juce::AudioProcessorParameter& hosted = hands;
    // Goes through the host's normalised value and back, so the parameter's clamping applies:
    // "abc" parses as 0 and is raised to 2, and the saturated huge number is lowered to 8.
    const auto typed = [&] (const char* text) { return hands.convertFrom0to1 (hosted.getValueForText (text)); };
    EXPECT_EQ (typed ("7.9"), 7.0f);
    EXPECT_EQ (typed ("abc"), 2.0f);
    EXPECT_EQ (typed ("99999999999999999999"), 8.0f);
    // 4.5 is halfway, so rounding half to even shows "4".
    EXPECT_EQ (hosted.getText (hands.convertTo0to1 (4.5f), 16), "4");
}

// Stand-in for a tom set: the mapping captures only the set, as the real set installs it.
struct TomLike
{
    vamba::FloatParameterBase low { juce::ParameterID { "pitch_low", 10000 }, "low", { 20.0f, 200.0f }, 65.0f, &chowdsp::ParamUtils::floatValToString };
    vamba::FloatParameterBase high { juce::ParameterID { "pitch_high", 10000 }, "high", { 20.0f, 200.0f }, 130.0f, &chowdsp::ParamUtils::floatValToString };
    vamba::PercentParameter pitch { juce::ParameterID { "pitch", 10000 }, "pitch", 0.5f };

    TomLike()
    {
        // The mapping reads `low` and `high` through `this` on every call, so it always uses their
        // current, modulated values.
        pitch.to_frequency = [this] (double x) { return tom_pitch_to_frequency (low, high, x); };
    }
};

TEST (TomPitchMapping, RunsLinearlyFromLowToHigh)
{
    TomLike tom;
    struct Case
    {
        double x;
        double hz;
    };
    // 65 + 0.65 × (130 − 65) = 107.25; x = 1.5 goes past the high end to 65 + 97.5 = 162.5.
    constexpr Case cases[] = { { 0.0, 65.0 }, { 0.65, 107.25 }, { 1.0, 130.0 }, { 1.5, 162.5 } };
    for (auto [x, hz] : cases)
        EXPECT_DOUBLE_EQ (tom.pitch.to_frequency (x), hz) << x;
}

TEST (TomPitchMapping, FollowsTheModulatedEnds)
{
    TomLike tom;
    tom.low.humanize_offset.store (0.1f); // 18 Hz on a 180 Hz wide linear range
    // The low end rises by 18 Hz from 65 to 83, while the high end stays at 130.
    EXPECT_NEAR (tom.pitch.to_frequency (0.0), 83.0, 1.0e-4);
    EXPECT_NEAR (tom.pitch.to_frequency (1.0), 130.0, 1.0e-4);
}

TEST (TomPitchMapping, LowAboveHighFallsWithoutError)
{
    TomLike tom;
    vamba::test::setParameter (tom.low, 150.0f);
    vamba::test::setParameter (tom.high, 50.0f);
    // With low 150 and high 50, the same interpolation runs downward: x = 0.5 gives 150 + 0.5 ×
    // (50 − 150) = 100.
    EXPECT_NEAR (tom.pitch.to_frequency (0.0), 150.0, 1.0e-4);
    EXPECT_NEAR (tom.pitch.to_frequency (0.5), 100.0, 1.0e-4);
    EXPECT_NEAR (tom.pitch.to_frequency (1.0), 50.0, 1.0e-4);
}
} // namespace voice_param_conversions_test
