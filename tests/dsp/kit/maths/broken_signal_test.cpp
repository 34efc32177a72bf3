/*
 * Tests is_broken_magnitude, which flags a magnitude as broken when it is NaN, infinite or at
 * least 100, and channel_is_broken, which flags a channel when any one of its samples is broken.
 * ±99.9 pass and ±100 fail, so the limit of 100 is inclusive.
 */
#include "dsp/kit/maths/broken_signal.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace broken_signal_test
{
using namespace vamba::dsp;
struct BrokenCase
{
    float sample;
    bool broken;
};

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

const BrokenCase brokenCases[] = {
    { 0.0f, false },
    { 99.9f, false },
    { -99.9f, false },
    { 100.0f, true },
    { -100.0f, true },
    { nan, true },
    { infinity, true },
    { -infinity, true },
};

TEST (BrokenSignal, AMagnitudeIsBrokenWhenNotFiniteOrAtAHundred)
{
    for (auto [sample, broken] : brokenCases)
        EXPECT_EQ (is_broken_magnitude (sample < 0.0f ? -sample : sample), broken) << sample;
}

TEST (BrokenSignal, AChannelIsBrokenByOneBrokenSampleAnywhere)
{
    // Thirty-seven samples: two groups of sixteen, then a tail of five.
    constexpr int numSamples = 37;
    for (auto [sample, broken] : brokenCases)
    {
        // Positions at the edges of the groups: 0 and 15 bound the first, 17 and 31 lie in the
        // second, and 32 and 36 are the tail's ends.
        for (const int at : { 0, 15, 17, 31, 32, 36 })
        {
            // The 0.5 background is never broken, so the result depends only on the planted
            // sample.
            std::vector<float> channel (numSamples, 0.5f);
            channel[(size_t) at] = sample;
            EXPECT_EQ (channel_is_broken (channel.data(), numSamples), broken) << sample << " at " << at;
        }
    }
}
} // namespace broken_signal_test
