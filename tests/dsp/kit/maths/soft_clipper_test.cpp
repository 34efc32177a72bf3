/*
 * Checks chowdsp::SoftClipper's polynomial curve at fixed points and its saturation at ±1 beyond
 * the knee. It also checks that processBlock writes the same values in place as processSample,
 * whatever size was given to prepare, and without allocating.
 */
#include "dsp/kit/maths/soft_clipper.h"
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace soft_clipper_test
{
TEST (SoftClipper, CubicCurveFlattensAtOneAndAHalf)
{
    struct Case { float x, y; };
    // For degree 3 the knee is at 1.5: with u = x / 1.5 the curve is 1.5 (u − u³/3), which reaches
    // 1 at u = 1 and holds ±1 beyond it.
    constexpr Case cases[] = {
        { 0.0f, 0.0f },
        { 0.75f, 0.6875f },     // u = 0.5: 1.5 (0.5 - 0.125 / 3)
        { -0.75f, -0.6875f },
        { 1.5f, 1.0f },         // 0.375 before a factor of 4 lands exactly on the ceiling
        { 3.0f, 1.0f },
        { -40.0f, -1.0f },
        { 0.01f, 0.0099999556f }, // slope 1 at rest
    };
    for (auto [x, y] : cases)
        EXPECT_NEAR (chowdsp::SoftClipper<3>::processSample (x), y, 1.0e-6f) << x;
}

TEST (SoftClipper, BlockMatchesSampleWhetherOrNotPreparedAndWithLongerBlocks)
{
    // Prepared sizes of 0 and 16 are shorter than the 50-sample block and 64 is longer, so
    // processBlock must give the same result either way.
    for (int preparedSize : { 0, 16, 64 })
    {
        chowdsp::SoftClipper<3> clipper;
        clipper.prepare (preparedSize);

        std::vector<float> samples (50);
        for (size_t n = 0; n < samples.size(); ++n)
            samples[n] = -3.0f + 0.12f * (float) n;
        const auto input = samples;

        vamba::test::AllocationCounter heap;
        clipper.processBlock (chowdsp::BufferView<float> { samples.data(), (int) samples.size() });
        EXPECT_EQ (heap.count(), 0u);
        for (size_t n = 0; n < samples.size(); ++n)
        {
            EXPECT_EQ (samples[n], chowdsp::SoftClipper<3>::processSample (input[n])) << n;
            EXPECT_LE (std::abs (samples[n]), 1.0f);
        }
    }
}

TEST (SoftClipper, HigherDegreesKeepSlopeOneAndTheirCeiling)
{
    EXPECT_NEAR (chowdsp::SoftClipper<5>::processSample (0.001f), 0.001f, 1.0e-9f);
    EXPECT_FLOAT_EQ (chowdsp::SoftClipper<5>::processSample (1.25f), 1.0f); // 5 / 4
    EXPECT_FLOAT_EQ (chowdsp::SoftClipper<5>::processSample (-9.0f), -1.0f);
}
} // namespace soft_clipper_test
