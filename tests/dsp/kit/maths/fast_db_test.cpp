/*
 * Tests fast approximations of dB-to-gain and gain-to-dB conversion and of the cubic log2/exp2
 * pair, in scalar and four-lane float4 forms. The tests bound each function's error against the
 * exact library functions. fast_db_to_gain returns exactly 0 at or below its floor and for NaN;
 * fast_gain_to_db returns its floor for non-positive, NaN or too-small gains. lane0 lets each
 * vector result be compared with the scalar one.
 */
#include "dsp/kit/maths/fast_db.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace fast_db_test
{
using namespace vamba::dsp;
constexpr float quietNan = std::numeric_limits<float>::quiet_NaN();

double exact_gain (double dB) { return std::pow (10.0, dB / 20.0); }

// store_aligned needs a 16-byte aligned destination, so the lanes go to an aligned array before
// lane 0 is read.
float lane0 (float4 v)
{
    alignas (16) std::array<float, 4> lanes {};
    v.store_aligned (lanes.data());
    return lanes[0];
}

TEST (FastDbToGain, EdgeCases)
{
    EXPECT_EQ (fast_db_to_gain (0.0f), 1.0f);
    // 0.27 % relative error, the bound used throughout for dB to gain.
    EXPECT_NEAR (fast_db_to_gain (-6.0206f), 0.5f, 0.5f * 0.0027f);
    EXPECT_NEAR (fast_db_to_gain (6.0f), 1.995f, 1.995f * 0.0027f);

    // With the default floor, -100 dB and below, -infinity and NaN all give exactly 0.
    constexpr float silent[] = { -100.0f, -100.5f, -1000.0f, -std::numeric_limits<float>::infinity(), quietNan };
    for (auto dB : silent)
        EXPECT_EQ (fast_db_to_gain (dB), 0.0f) << dB;

    // Just above the floor, the gain is still positive and within the usual error.
    const auto tiny = fast_db_to_gain (-99.9f);
    EXPECT_GT (tiny, 0.0f);
    EXPECT_NEAR (tiny, exact_gain (-99.9), exact_gain (-99.9) * 0.0027);
}

TEST (FastDbToGain, CallersFloorSilencesAtAndBelowIt)
{
    struct Case { float dB, floor; bool silent; };
    constexpr Case cases[] = {
        { -36.0f, -36.0f, true }, { -35.9f, -36.0f, false },     // voice fader
        { -25.0f, -25.0f, true }, { -24.9f, -25.0f, false },     // master level
        { -45.0f, -45.0f, true }, { -60.0f, -60.0f, true },      // reverb send and return
    };
    // The second argument replaces the floor; at the floor the result is silent, while 0.1 dB
    // above it is not.
    for (auto [dB, floor, silent] : cases)
        EXPECT_EQ (fast_db_to_gain (dB, floor) == 0.0f, silent) << dB << " floor " << floor;
}

TEST (FastDbToGain, StaysWithinItsErrorAndHasNoJumpAtNegativeWholePowers)
{
    for (float dB = -99.0f; dB <= 24.0f; dB += 0.01f)
        ASSERT_NEAR (fast_db_to_gain (dB), exact_gain (dB), exact_gain (dB) * 0.0027) << dB;

    // Where t = dB x 0.1660964 is exactly -2 the whole part is -3 and the fraction 1:
    // p(1) x 2^-3 must meet 2^-2 from both sides.
    float atMinusTwo = -12.0412f;
    // 0.1660964 ≈ 1 / 6.0206 turns decibels into powers of two; this steps one float at a time, up
    // to 64 steps, until the product is exactly -2.
    for (int step = 0; step < 64 && atMinusTwo * 0.1660964f != -2.0f; ++step)
        atMinusTwo = std::nextafter (atMinusTwo, atMinusTwo * 0.1660964f < -2.0f ? 0.0f : -100.0f);
    // Stops the test if no such float was found.
    ASSERT_EQ (atMinusTwo * 0.1660964f, -2.0f);
    EXPECT_NEAR (fast_db_to_gain (atMinusTwo), 0.25f, 1.0e-7f);
    // The neighbours on either side must also give 0.25, so the gain has no step at the
    // whole-power boundary.
    EXPECT_NEAR (fast_db_to_gain (std::nextafter (atMinusTwo, 0.0f)), 0.25f, 1.0e-6f);
    EXPECT_NEAR (fast_db_to_gain (std::nextafter (atMinusTwo, -100.0f)), 0.25f, 1.0e-6f);
}

TEST (FastGainToDb, EdgeCases)
{
    EXPECT_NEAR (fast_gain_to_db (1.0f), 0.0f, 4.0e-7f);
    EXPECT_NEAR (fast_gain_to_db (0.5f), -6.0206f, 1.0e-5f);

    struct Case { float gain, floor; };
    // Non-positive gains, NaN and gains below the floor return the floor exactly: 1e-6 is -120 dB,
    // below -100, and 1e-3 is -60 dB, exactly at -60.
    constexpr Case floored[] = { { 0.0f, -100.0f }, { -1.0f, -100.0f }, { quietNan, -100.0f }, { -0.0f, -60.0f },
                                 { 1.0e-6f, -100.0f }, { 1.0e-30f, -100.0f }, { 1.0e-4f, -60.0f }, { 1.0e-3f, -60.0f } };
    for (auto [gain, floor] : floored)
        EXPECT_EQ (fast_gain_to_db (gain, floor), floor) << gain;
}

TEST (FastGainToDb, StaysWithinItsError)
{
    for (float gain = 1.0e-4f; gain < 16.0f; gain *= 1.001f)
        ASSERT_NEAR (fast_gain_to_db (gain), 20.0 * std::log10 (gain), 6.0206 * 0.0077) << gain;
}

TEST (FastCubicPair, StaysWithinItsError)
{
    for (float x = 1.0e-6f; x < 1.0e6f; x *= 1.0007f)
        ASSERT_NEAR (fast_log2_cubic (x), std::log2 (x), 0.0009) << x;

    for (float y = -30.0f; y < 30.0f; y += 0.001f)
        ASSERT_NEAR (fast_exp2_cubic (y), std::exp2 (y), std::exp2 (y) * 1.1e-4) << y; // "about 0.01 %"

    // exp2(0) must be exactly 1.
    EXPECT_EQ (fast_exp2_cubic (0.0f), 1.0f);
    EXPECT_EQ (fast_exp2_cubic (-1000.0f), fast_exp2_cubic (-126.0f)); // raised to -126 first
}

TEST (FastDecibels, FourLanesAgreeWithOneLane)
{
    // The inputs include values below the floor and NaN, so the lanes must also agree on the
    // silent branches.
    constexpr float dBs[] = { -150.0f, -100.0f, -99.9f, -60.0f, -12.0412f, -6.0206f, -0.1f, 0.0f, 0.3f, 6.0f, 12.0f, 24.0f, quietNan };
    for (auto dB : dBs)
    {
        EXPECT_FLOAT_EQ (lane0 (fast_db_to_gain (float4 (dB))), fast_db_to_gain (dB)) << dB;
        EXPECT_FLOAT_EQ (lane0 (fast_db_to_gain (float4 (dB), -60.0f)), fast_db_to_gain (dB, -60.0f)) << dB;
    }

    constexpr float gains[] = { -1.0f, 0.0f, 1.0e-7f, 1.0e-3f, 0.25f, 0.5f, 0.7071f, 1.0f, 1.5f, 4.0f, 100.0f, quietNan };
    for (auto gain : gains)
    {
        EXPECT_FLOAT_EQ (lane0 (fast_gain_to_db (float4 (gain))), fast_gain_to_db (gain)) << gain;
        EXPECT_FLOAT_EQ (lane0 (fast_gain_to_db (float4 (gain), -60.0f)), fast_gain_to_db (gain, -60.0f)) << gain;
        // log2 is compared only for positive gains.
        if (gain > 0.0f)
        {
            EXPECT_FLOAT_EQ (lane0 (fast_log2_cubic (float4 (gain))), fast_log2_cubic (gain)) << gain;
        }
    }

    constexpr float powers[] = { -1000.0f, -126.0f, -20.5f, -2.0f, -0.25f, 0.0f, 0.5f, 3.75f, 40.0f };
    for (auto y : powers)
        EXPECT_FLOAT_EQ (lane0 (fast_exp2_cubic (float4 (y))), fast_exp2_cubic (y)) << y;

    // Lanes are independent: each one takes its own branch of the floor test.
    alignas (16) const std::array<float, 4> mixed { -120.0f, 0.0f, -6.0206f, 6.0f };
    alignas (16) std::array<float, 4> out {};
    fast_db_to_gain (float4::load_aligned (mixed.data())).store_aligned (out.data());
    for (size_t lane = 0; lane < 4; ++lane)
        EXPECT_FLOAT_EQ (out[lane], fast_db_to_gain (mixed[lane])) << lane;
}
} // namespace fast_db_test
