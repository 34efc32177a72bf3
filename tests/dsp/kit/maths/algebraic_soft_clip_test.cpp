/*
 * Tests algebraic_soft_clip, which shapes a block in place toward post * pre * x / sqrt(1 + (pre
 * x)^2). Full groups of four use a four-lane estimate whose accuracy is set per platform, while
 * the samples left after the last full group must match algebraic_soft_clip_exact. The tests check
 * the output bound, agreement with the curve, and a few hand-worked values.
 */
#include "dsp/kit/maths/algebraic_soft_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace algebraic_soft_clip_test
{
using namespace vamba::dsp;
// The four-lane estimate has about 12 correct bits on x86, about 8 on Arm.
#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
constexpr double estimateError = 0.0004;
#else
constexpr double estimateError = 0.004;
#endif

// Reference curve in double: its slope at 0 is pre * post, and it approaches ±post as |x| grows.
double exact (double x, double pre, double post) { return post * pre * x / std::sqrt (1.0 + pre * pre * x * x); }

std::vector<float> ramp (int numSamples, float from, float to)
{
    // Evenly spaced from from to to, both ends included; the max keeps a one-sample ramp from
    // dividing by zero and gives just from.
    std::vector<float> samples ((size_t) numSamples);
    for (int n = 0; n < numSamples; ++n)
        samples[(size_t) n] = from + (to - from) * (float) n / (float) std::max (numSamples - 1, 1);
    return samples;
}

// The voices' gains: kick a 40, kick b 2, clap 3, snare a 2.5, snare b 2, the crash's 5 with 0.65 after.
struct Gains { float pre, post; };
constexpr Gains voiceGains[] = { { 40.0f, 1.0f }, { 2.0f, 1.0f }, { 3.0f, 1.0f }, { 2.5f, 1.0f }, { 5.0f, 0.65f }, { 1.0f, 1.0f } };

TEST (AlgebraicSoftClip, StaysWithinItsPostGainUpToTheEstimate)
{
    for (auto [pre, post] : voiceGains)
    {
        // 4003 = 1000 groups of four plus a tail of three; with pre 40, inputs up to 50 drive the
        // curve deep into saturation.
        auto samples = ramp (4003, -50.0f, 50.0f);
        algebraic_soft_clip (samples.data(), (int) samples.size(), pre, post);
        for (auto y : samples)
            ASSERT_LE (std::abs (y), post * 1.004f) << pre;
    }
}

TEST (AlgebraicSoftClip, GroupsOfFourFollowTheCurveWithinTheEstimateAndTheTailIsExact)
{
    for (auto [pre, post] : voiceGains)
        for (int numSamples : { 1, 3, 4, 7, 64, 131 })
        {
            const auto input = ramp (numSamples, -2.0f, 1.5f);
            auto samples = input;
            algebraic_soft_clip (samples.data(), numSamples, pre, post);

            // The largest multiple of four not above numSamples: 7 gives 4, 131 gives 128, and 1
            // or 3 give no group.
            const auto vectorised = 4 * (numSamples / 4);
            for (int n = 0; n < numSamples; ++n)
            {
                const auto expected = exact (input[(size_t) n], pre, post);
                if (n < vectorised)
                    ASSERT_NEAR (samples[(size_t) n], expected, std::abs (expected) * estimateError + 1.0e-7) << n;
                else
                    ASSERT_EQ (samples[(size_t) n], algebraic_soft_clip_exact (input[(size_t) n], pre, post)) << n;
            }
        }
}

TEST (AlgebraicSoftClip, ShapesZeroSmallAndLargeInputs)
{
    struct Case { float x, pre, post, y; double tolerance; };
    const Case cases[] = {
        { 0.0f, 40.0f, 1.0f, 0.0f, 0.0 },
        { 1.0e-4f, 3.0f, 1.0f, 3.0e-4f, 1.0e-8 },          // slope pre x post at rest
        { 1.0f, 1.0f, 1.0f, 0.70710678f, 1.0e-6 },        // 1 / sqrt 2
        { -1.0f, 2.0f, 1.0f, -0.89442719f, 1.0e-6 },      // -2 / sqrt 5
        { 1000.0f, 5.0f, 0.65f, 0.65f, 1.0e-6 },
    };
    for (auto [x, pre, post, y, tolerance] : cases)
    {
        EXPECT_NEAR (algebraic_soft_clip_exact (x, pre, post), y, tolerance) << x;
        // Four equal samples make one full group, so the four-lane path handles them.
        float block[4] = { x, x, x, x };
        algebraic_soft_clip (block, 4, pre, post);
        EXPECT_NEAR (block[0], y, std::abs (y) * estimateError + tolerance) << x;
    }
}
} // namespace algebraic_soft_clip_test
