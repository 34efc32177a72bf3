/*
 * Checks a one-parameter repitch group built with the exponential repitch mode, an id prefix, a
 * name and a default of 0.23. The group is unnamed, owns its parameter through the holder, shows
 * two decimals and reads plain typed numbers, limited to -1..1.
 */
#include <gtest/gtest.h>

#include "dsp/params/repitched_voice_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace repitched_voice_params_test
{
using namespace vamba::test;
using Repitch = vamba::dsp::RepitchedVoiceParams<vamba::dsp::RepitchMode::Exponential>;

constexpr Row repitchRows[] = {
    { 0, "snare_a_repitch_repitch", "snare a repitch", Cls::Base, -1.0f, 1.0f, linear, 1.0f, 0.23f, "0.23" },
};

struct RepitchedVoiceParamsTest : ::testing::Test
{
    chowdsp::ParamHolder voiceSet;
    // Arguments are the parent, the id prefix that yields snare_a_repitch_repitch, the name that
    // yields "snare a repitch", and the plain default.
    Repitch group { &voiceSet, chowdsp::StringLiteral { "snare_a_repitch_" }, chowdsp::StringLiteral { "snare a" }, 0.23f };
    std::vector<juce::RangedAudioParameter*> params = walk (group);
};

TEST_F (RepitchedVoiceParamsTest, HoldsOneUnnamedParameter)
{
    ASSERT_EQ (params.size(), 1u);
    expect_rows (params, repitchRows);
    EXPECT_TRUE (group.getName().empty());
    EXPECT_EQ (group.repitch.get(), params[0]);
    // The group's holder owns the parameter; the repitch member only points at it.
    EXPECT_FALSE (group.repitch.is_owned()); // the group owns it
    EXPECT_FALSE (group.repitch->to_frequency);
}

TEST_F (RepitchedVoiceParamsTest, ShowsTwoDecimalsAndReadsPlainNumbers)
{
    constexpr TextCase texts[] = { { 0.5f, "0.50" }, { -1.0f, "-1.00" }, { 0.0f, "0.00" } };
    expect_texts (*group.repitch, texts);
    EXPECT_NEAR (value_for_text (*group.repitch, "-0.333"), -0.333f, 1.0e-6f);
    // 2 lies past the range end, so it is limited to 1.
    EXPECT_EQ (value_for_text (*group.repitch, "2"), 1.0f); // limited by the range
}
} // namespace repitched_voice_params_test
