/*
 * Tests the unit parameter classes. FloatParameterBase's modulated value adds the monophonic
 * modulation and the humanize offset as fractions of the range, snaps to the interval and clamps
 * to the range, while getCurrentValue leaves the humanize offset out. The remaining tests cover
 * TweakRatioParameter's fixed default, PercentParameter's range, MixerGainParameter's
 * minus-infinity floor, each class's shown and typed text, and which classes supply to_frequency.
 */
#include <gtest/gtest.h>

#include "framework/unit_parameters.h"
#include "testing/set_parameter.h"

namespace unit_parameters_test
{
using vamba::test::setParameter;
using namespace vamba;

// Every test parameter uses the same version hint of 10000.
juce::ParameterID pid (const char* id) { return { id, 10000 }; }

// Gives the parameter back through its RangedAudioParameter base, so getText, getValueForText and
// setValueNotifyingHost are called through the base class interface.
juce::RangedAudioParameter& ranged (juce::RangedAudioParameter& p) { return p; }

struct ModulatedCase
{
    float interval, plain, modulation, humanize, expected; // on a 0..10 range
};

// Offsets are fractions of the whole range. On 0..10, 5 plus 0.25 times 10 gives 7.5, and 5 plus
// (0.1 + 0.15) times 10 also gives 7.5. With interval 1, 5 plus 1.3 gives 6.3, which snaps to 6.
constexpr ModulatedCase modulatedCases[] = {
    { 0.0f, 5.0f, 0.2f, -0.2f, 5.0f },   // the two offsets cancel
    { 0.0f, 9.5f, 0.0f, 0.1f, 10.0f },   // never past the range end
    { 0.0f, 1.0f, -0.05f, -0.1f, 0.0f }, // never below the range start
    { 0.0f, 5.0f, 0.0f, 0.25f, 7.5f },
    { 0.0f, 5.0f, 0.1f, 0.15f, 7.5f },
    { 1.0f, 5.0f, 0.0f, 0.13f, 6.0f },   // snapped to the interval
    { 1.0f, 5.0f, 0.0f, 0.0f, 5.0f },
};

TEST (FloatParameterBase, ModulatedValueAddsBothOffsets)
{
    for (const auto& c : modulatedCases)
    {
        FloatParameterBase param (pid ("p"), "p", { 0.0f, 10.0f, c.interval }, 0.0f, &chowdsp::ParamUtils::floatValToString);
        setParameter (param, c.plain);
        param.applyMonophonicModulation ((double) c.modulation);
        param.humanize_offset.store (c.humanize, std::memory_order_relaxed);
        EXPECT_NEAR (param.get_modulated_value(), c.expected, 1.0e-5f) << c.plain << " " << c.modulation << " " << c.humanize;
    }
}

TEST (FloatParameterBase, CurrentValueIgnoresTheHumaniser)
{
    FloatParameterBase param (pid ("p"), "p", { 0.0f, 10.0f }, 4.0f, &chowdsp::ParamUtils::floatValToString);
    param.humanize_offset.store (0.3f, std::memory_order_relaxed);
    // The modulated value is 4 plus 0.3 times the range of 10, which gives 7, while the current
    // value stays at the plain 4.
    EXPECT_FLOAT_EQ (param.getCurrentValue(), 4.0f);
    EXPECT_FLOAT_EQ (param.get_modulated_value(), 7.0f);
}

TEST (FloatParameterBase, StartsWithoutOffsetOrFrequency)
{
    FloatParameterBase param (pid ("p"), "p", { 0.0f, 10.0f }, 4.0f, &chowdsp::ParamUtils::floatValToString);
    EXPECT_EQ (param.humanize_offset.load(), 0.0f);
    // to_frequency is a callable that stays empty unless the class maps its values to hertz.
    EXPECT_FALSE (param.to_frequency);
    // The ID comes back without its version hint.
    EXPECT_EQ (param.getParameterID(), "p");
}

TEST (TweakRatioParameter, AlwaysDefaultsToFourAndAHalf)
{
    const juce::NormalisableRange<float> range { 1.0f, 20.0f };
    // The 12.0 passed in is not used as the default: the default is 4.5, and going back to the
    // default after setting 10 gives 4.5 again.
    TweakRatioParameter param (pid ("ratio"), "ratio", range, 12.0f);
    EXPECT_FLOAT_EQ (ranged (param).getDefaultValue(), range.convertTo0to1 (4.5f));
    EXPECT_FLOAT_EQ (param.get(), 4.5f);
    setParameter (param, 10.0f);
    ranged (param).setValueNotifyingHost (ranged (param).getDefaultValue());
    EXPECT_FLOAT_EQ (param.get(), 4.5f);
}

TEST (PercentParameter, RangeFollowsTheBipolarFlag)
{
    PercentParameter bipolar (pid ("b"), "b", 0.0f, true);
    PercentParameter unipolar (pid ("u"), "u", 0.5f, false);
    EXPECT_EQ (bipolar.getNormalisableRange().start, -1.0f);
    EXPECT_EQ (bipolar.getNormalisableRange().end, 1.0f);
    EXPECT_EQ (unipolar.getNormalisableRange().start, 0.0f);
    EXPECT_EQ (unipolar.getNormalisableRange().end, 1.0f);
    // On the bipolar range -1..1, -0.5 is shown as -50%; on the unipolar range, 0.5 is shown as
    // 50%.
    EXPECT_EQ (ranged (bipolar).getText (bipolar.convertTo0to1 (-0.5f), 0), "-50%");
    EXPECT_EQ (ranged (unipolar).getText (unipolar.convertTo0to1 (0.5f), 0), "50%");
}

TEST (MixerGainParameter, FloorAtRangeStartShowsMinusInfinity)
{
    // The last argument sets negative_infinity_db to -36, the start of the range, so the
    // normalised 0 shows as -inf.
    MixerGainParameter param (pid ("g"), "g", { -36.0f, 12.0f }, 0.0f, -36.0f);
    EXPECT_EQ (param.negative_infinity_db, -36.0f);
    EXPECT_EQ (ranged (param).getText (0.0f, 0), "-inf");
    EXPECT_EQ (ranged (param).getValueForText ("-inf"), 0.0f); // typed -inf is clamped to the floor
}

struct UnitTextCase
{
    std::function<std::unique_ptr<FloatParameterBase>()> make;
    float value;
    const char* text;
    const char* typed;
    float typedValue;
};

template <typename Param>
std::function<std::unique_ptr<FloatParameterBase>()> maker (juce::NormalisableRange<float> range)
{
    // Each case parameter starts at its range start; wrapping the maker in a std::function lets
    // classes of different types share one table.
    return [range] { return std::make_unique<Param> (pid ("u"), "u", range, range.start); };
}

TEST (UnitParameters, ShowAndReadTheirUnits)
{
    // Each case checks the text shown for a value and the plain value read back from typed text.
    // For example, FreqParameter reads 1.5k as 1500, TweakFreqParameter reads 2 kHz as 2000, and
    // TimeMsParameter shows 250 as 0.25 s but 0 as .00 ms.
    const UnitTextCase cases[] = {
        { maker<GainParameter> ({ -30.0f, 30.0f }), -3.5f, "-3.5dB", "-24dB", -24.0f },
        { maker<TweakGainParameter> ({ -30.0f, 30.0f }), 3.0f, "3.0 dB", "3.0 dB", 3.0f },
        { maker<FreqParameter> ({ 20.0f, 20000.0f }), 1000.0f, "1000 Hz", "1.5k", 1500.0f },
        { maker<TweakFreqParameter> ({ 20.0f, 20000.0f }), 1000.0f, "1.00k", "2 kHz", 2000.0f },
        { maker<TimeMsParameter> ({ 0.0f, 1000.0f }), 250.0f, "0.25 s", "0.5 s", 500.0f },
        { maker<TimeMsParameter> ({ 0.0f, 1000.0f }), 0.0f, ".00 ms", "12 ms", 12.0f },
        { maker<TweakTimeMsParameter> ({ 0.0f, 1000.0f }), 0.0f, "0 ms", "12 ms", 12.0f },
        { maker<TweakRatioParameter> ({ 1.0f, 20.0f }), 4.5f, "4.5 : 1", "8 : 1", 8.0f },
    };
    for (const auto& c : cases)
    {
        auto param = c.make();
        auto& r = ranged (*param);
        EXPECT_EQ (r.getText (r.convertTo0to1 (c.value), 0), c.text);
        // Typed text goes to a normalised value and back to a plain one, so the 1e-3 tolerance
        // covers that round trip through the range.
        EXPECT_NEAR (r.convertFrom0to1 (r.getValueForText (c.typed)), c.typedValue, 1.0e-3f) << c.typed;
    }
}

TEST (UnitParameters, FrequencyClassesMapToHertz)
{
    FreqParameter freq (pid ("f"), "f", { 20.0f, 20000.0f }, 440.0f);
    TweakFreqParameter tweak (pid ("t"), "t", { 20.0f, 20000.0f }, 440.0f);
    GainParameter gain (pid ("g"), "g", { -30.0f, 30.0f }, 0.0f);
    ASSERT_TRUE (freq.to_frequency);
    ASSERT_TRUE (tweak.to_frequency);
    // Both frequency classes return their value unchanged as hertz.
    EXPECT_EQ (freq.to_frequency (440.0), 440.0);
    EXPECT_EQ (tweak.to_frequency (1234.5), 1234.5);
    EXPECT_FALSE (gain.to_frequency);
}
} // namespace unit_parameters_test
