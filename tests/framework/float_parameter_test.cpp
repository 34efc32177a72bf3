/*
 * Tests chowdsp::FloatParameter through its JUCE base: how the default is normalised, how the
 * current value adds a monophonic modulation offset and stays in range, how a centre skew maps,
 * and how text is formatted and parsed. makeParam gives every parameter floatValToString and,
 * unless overridden, stringToFloatVal, and centredRange builds a range skewed around a centre.
 * Tests cast to juce::RangedAudioParameter to reach the calls that hosts and sliders use.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "framework/float_parameter.h"
#include "framework/param_utils.h"
#include "testing/set_parameter.h"

namespace float_parameter_test
{
using chowdsp::FloatParameter;

// Every identifier gets the same version hint, 10000.
juce::ParameterID pid (const char* id) { return { id, 10000 }; }

// A null textToValue is allowed; one test checks that the leading number is still read.
FloatParameter makeParam (juce::NormalisableRange<float> range, float defaultValue, FloatParameter::TextToValue textToValue = &chowdsp::ParamUtils::stringToFloatVal)
{
    return { pid ("p"), "p", range, defaultValue, &chowdsp::ParamUtils::floatValToString, std::move (textToValue) };
}

juce::NormalisableRange<float> centredRange (float start, float end, float centre)
{
    juce::NormalisableRange<float> range { start, end };
    range.setSkewForCentre (centre);
    return range;
}

struct DefaultCase
{
    float start, end, interval, defaultValue, expectedNormalised;
};

constexpr DefaultCase defaultCases[] = {
    { 0.0f, 10.0f, 1.0f, 2.5f, 0.25f },   // between two steps: not snapped
    { 0.0f, 10.0f, 0.0f, 4.0f, 0.4f },
    { -1.0f, 1.0f, 0.5f, 0.25f, 0.625f },
    { 0.0f, 10.0f, 1.0f, 12.0f, 1.0f },   // outside the range: clamped
    { 0.0f, 10.0f, 1.0f, -3.0f, 0.0f },
};

TEST (FloatParameter, DefaultIsNormalisedWithoutSnapping)
{
    for (const auto& c : defaultCases)
    {
        auto param = makeParam ({ c.start, c.end, c.interval }, c.defaultValue);
        EXPECT_FLOAT_EQ (param.getDefaultValue(), c.expectedNormalised) << c.defaultValue;
    }
}

TEST (FloatParameter, DefaultOfSkewedRangeUsesTheSkew)
{
    auto param = makeParam (centredRange (20.0f, 20000.0f, 1000.0f), 1000.0f);
    // With the skew set for a centre of 1000, that default normalises to the middle, 0.5.
    EXPECT_NEAR (param.getDefaultValue(), 0.5f, 1.0e-6f);
}

TEST (FloatParameter, CurrentValueEqualsValueWithoutModulation)
{
    constexpr float values[] = { 20.0f, 55.5f, 440.0f, 1000.0f, 7777.0f, 20000.0f };
    auto param = makeParam (centredRange (20.0f, 20000.0f, 1000.0f), 1000.0f);
    auto& ranged = static_cast<juce::RangedAudioParameter&> (param);
    for (auto v : values)
    {
        vamba::test::setParameter (ranged, v);
        // With no modulation applied, the current value must match get() to within a relative
        // 1e-5.
        EXPECT_NEAR (param.getCurrentValue(), param.get(), param.get() * 1.0e-5f) << v;
    }
}

struct ModulationCase
{
    float normalised, offset, expectedPlain;
};

// The offset is added in normalised terms, then clamped and mapped: 0.5 + 0.2 = 0.7 gives 70 on
// 0..100, and 0.9 + 0.3 = 1.2 clamps to 100.
constexpr ModulationCase modulationCases[] = {
    { 0.9f, 0.3f, 100.0f }, // past the end: the range end
    { 0.1f, -0.3f, 0.0f },  // past the start: the range start
    { 0.5f, 0.2f, 70.0f },
    { 0.5f, -0.25f, 25.0f },
};

TEST (FloatParameter, CurrentValueAddsTheModulationOffsetWithinTheRange)
{
    auto param = makeParam ({ 0.0f, 100.0f }, 0.0f);
    auto& ranged = static_cast<juce::RangedAudioParameter&> (param);
    for (const auto& c : modulationCases)
    {
        ranged.setValueNotifyingHost (c.normalised);
        param.applyMonophonicModulation ((double) c.offset);
        EXPECT_NEAR (param.getCurrentValue(), c.expectedPlain, 1.0e-4f) << c.normalised << " + " << c.offset;
        // get() stays the unmodulated plain value, e.g. 0.5 gives 50.
        EXPECT_NEAR (param.get(), c.normalised * 100.0f, 1.0e-4f); // the value itself is untouched
    }
}

TEST (FloatParameter, TakesMonophonicModulationOnly)
{
    auto param = makeParam ({ 0.0f, 1.0f }, 0.0f);
    chowdsp::ParamUtils::ModParameterMixin& mod = param;
    EXPECT_TRUE (mod.supportsMonophonicModulation());
    EXPECT_FALSE (mod.supportsPolyphonicModulation());
}

TEST (FloatParameter, CentreSkewMapsHalfToTheCentre)
{
    // skew = ln (0.5) / ln ((c - start) / (end - start)), in float
    const auto expectedSkew = std::log (0.5f) / std::log ((1000.0f - 20.0f) / (20000.0f - 20.0f));
    auto param = makeParam (centredRange (20.0f, 20000.0f, 1000.0f), 20.0f);
    EXPECT_FLOAT_EQ (param.getNormalisableRange().skew, expectedSkew);

    static_cast<juce::RangedAudioParameter&> (param).setValueNotifyingHost (0.5f);
    EXPECT_NEAR (param.getCurrentValue(), 1000.0f, 0.01f);
}

TEST (FloatParameter, TextIsNeverShortened)
{
    auto param = makeParam ({ 0.0f, 1000.0f }, 123.45f);
    auto& ranged = static_cast<juce::RangedAudioParameter&> (param);
    // Both calls expect two decimals, so the maximum-length argument, including 0, does not
    // shorten the text.
    EXPECT_EQ (ranged.getText (ranged.convertTo0to1 (123.45f), 2), "123.45");
    EXPECT_EQ (ranged.getText (ranged.convertTo0to1 (123.45f), 0), "123.45");
}

TEST (FloatParameter, EmptyTextToValueReadsTheLeadingNumber)
{
    auto param = makeParam ({ 0.0f, 100.0f }, 0.0f, nullptr);
    auto& ranged = static_cast<juce::RangedAudioParameter&> (param);
    // With a null textToValue, the trailing unit is ignored and 12.5 is read.
    EXPECT_FLOAT_EQ (ranged.convertFrom0to1 (ranged.getValueForText ("12.5 Hz")), 12.5f);
}

TEST (FloatParameter, TypedValueIsSnappedAndClamped)
{
    auto param = makeParam ({ 0.0f, 10.0f, 1.0f }, 0.0f);
    auto& ranged = static_cast<juce::RangedAudioParameter&> (param);
    // "2.6" snaps to the step of 1, giving 3, normalised 0.3; "40" clamps to 10, normalised 1.0.
    EXPECT_FLOAT_EQ (ranged.getValueForText ("2.6"), 0.3f);
    EXPECT_FLOAT_EQ (ranged.getValueForText ("40"), 1.0f);
}
} // namespace float_parameter_test
