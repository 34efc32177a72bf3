#include "dsp/kit/maths/precise_exp_log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace precise_exp_log_test
{
using namespace vamba::dsp;
float lane0 (float4 v) { return v.get (0); }

TEST (PreciseExpLog, FollowTheLibraryFunctionsToAFewRoundings)
{
    // The quintic is within 1e-7 of 2^f; float rounding of y and of the result adds a few 1e-7.
    for (double y = -120.0; y <= 120.0; y += 0.0007)
    {
        const auto exact = std::exp2 ((double) (float) y);
        ASSERT_NEAR (lane0 (exp2_precise (float4 ((float) y))), exact, exact * 4.0e-7) << y;
    }

    // log2 is an absolute error: the series' 3e-8 plus the roundings of e + ln m / ln 2.
    for (double x = 1.0e-30; x <= 1.0e30; x *= 1.0037)
    {
        const auto exact = std::log2 ((double) (float) x);
        ASSERT_NEAR (lane0 (log2_precise (float4 ((float) x))), exact, 2.0e-7 + std::abs (exact) * 1.2e-7) << x;
    }
}

TEST (PreciseExpLog, EveryLaneIsItsOwn)
{
    alignas (16) const float ys[] = { -1.5f, 0.0f, 2.25f, 10.0f };
    alignas (16) const float xs[] = { 0.125f, 3.0f, 1.0f, 1000.0f };
    const auto y = exp2_precise (float4::load_aligned (ys));
    const float exactY[] = { 0.35355339f, 1.0f, 4.75682846f, 1024.0f };
    const auto l = log2_precise (float4::load_aligned (xs));
    const float exactL[] = { -3.0f, 1.58496250f, 0.0f, 9.96578428f };
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (y.get (i), exactY[i], exactY[i] * 3.0e-7f) << i;
        EXPECT_NEAR (l.get (i), exactL[i], 2.0e-6f) << i;
    }
}

struct ExactCase
{
    float in, out;
};

TEST (PreciseExpLog, ExactWhereTheLawsMustLandExactly)
{
    // Whole powers of two come out exact, and so do 2^0 and log2 1: a compressor at ratio 1 or a
    // detector at rest multiplies by exactly 1.
    constexpr ExactCase exp2Cases[] = { { 0.0f, 1.0f }, { 1.0f, 2.0f }, { -3.0f, 0.125f }, { 20.0f, 1048576.0f }, { -126.0f, 1.17549435e-38f } };
    for (auto [y, expected] : exp2Cases)
        EXPECT_EQ (lane0 (exp2_precise (float4 (y))), expected) << y;

    constexpr ExactCase log2Cases[] = { { 1.0f, 0.0f }, { 2.0f, 1.0f }, { 0.25f, -2.0f }, { 1024.0f, 10.0f } };
    for (auto [x, expected] : log2Cases)
        EXPECT_EQ (lane0 (log2_precise (float4 (x))), expected) << x;
}

TEST (PreciseExpLog, Exp2HoldsItsArgumentWithinTheNormalRange)
{
    EXPECT_EQ (lane0 (exp2_precise (float4 (-1000.0f))), lane0 (exp2_precise (float4 (-126.0f))));
    EXPECT_EQ (lane0 (exp2_precise (float4 (1000.0f))), lane0 (exp2_precise (float4 (127.0f))));
    EXPECT_TRUE (std::isfinite (lane0 (exp2_precise (float4 (1000.0f)))));
}
} // namespace precise_exp_log_test
