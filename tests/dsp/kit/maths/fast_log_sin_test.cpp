/*
 * Checks the fast natural log, sine and base-2 exponential against std::log, std::sin and
 * std::exp2 over dense sweeps, then pins exact results at a few edge inputs.
 */
#include "dsp/kit/maths/fast_log_sin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace fast_log_sin_test
{
using namespace vamba::dsp;

TEST (FastLogSinExp, FollowTheLibraryFunctionsWithinTheirPolynomialError)
{
    // The argument grows by 1 % per step, so about 1,620 points cover seven decades evenly on a
    // log scale.
    for (float u = 1.0e-7f; u <= 1.0f; u *= 1.01f)
        ASSERT_NEAR (fast_ln (u), std::log (u), 2.0e-4) << u;

    for (float t = -std::numbers::pi_v<float>; t <= std::numbers::pi_v<float>; t += 0.001f)
        ASSERT_NEAR (fast_sin (t), std::sin (t), 8.0e-4) << t; // the polynomial's own error, about 0.075 %

    // The tolerance scales with the exact value, because the outputs run from 2^-30 up to 2^30.
    for (float x = -30.0f; x <= 30.0f; x += 0.001f)
        ASSERT_NEAR (fast_exp2 (x), std::exp2 (x), std::exp2 (x) * 1.3e-5) << x; // the quartic is within 1.2e-5
}

TEST (FastLogSinExp, EdgeValues)
{
    EXPECT_NEAR (fast_ln (1.0f), 0.0f, 1.0e-6f);
    EXPECT_EQ (fast_sin (0.0f), 0.0f);
    EXPECT_NEAR (fast_sin (std::numbers::pi_v<float>), 0.0f, 1.0e-6f);
    // At π/2 the polynomial overshoots 1 by its own error, so the test pins that value and not 1.
    EXPECT_NEAR (fast_sin (std::numbers::pi_v<float> / 2.0f), 1.0007416f, 1.0e-6f);
    EXPECT_EQ (fast_exp2 (0.0f), 1.0f);
    EXPECT_EQ (fast_exp2 (3.0f), 8.0f);
    EXPECT_EQ (fast_exp2 (-2.0f), 0.25f);                     // floor, not truncation
    EXPECT_EQ (fast_exp2 (-500.0f), fast_exp2 (-126.0f));     // saturates instead of wrapping
    // At the top end the result only has to stay finite; no exact value is pinned.
    EXPECT_TRUE (std::isfinite (fast_exp2 (500.0f)));
}
} // namespace fast_log_sin_test
