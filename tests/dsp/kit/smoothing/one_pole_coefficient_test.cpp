#include "dsp/kit/smoothing/one_pole_coefficient.h"

#include <gtest/gtest.h>

#include <cmath>

namespace one_pole_coefficient_test
{
struct CoefficientCase
{
    float timeMs, sampleRate;
    double expected; // exp (-1 / (t fs)) with t in seconds, worked in double
};

constexpr CoefficientCase coefficientCases[] = {
    { 1.0f, 48000.0f, 0.97938218133 }, // exp (-1 / 48)
    { 20.0f, 48000.0f, 0.99895887568 }, // exp (-1 / 960)
    { 0.1f, 44100.0f, 0.79711416295 }, // exp (-1 / 4.41)
    { 50.0f, 96000.0f, 0.99979168837 }, // exp (-1 / 4800)
};

TEST (OnePoleCoefficient, IsTheDecayOfOneSampleOverTheTimeConstant)
{
    for (auto [timeMs, sampleRate, expected] : coefficientCases)
        EXPECT_NEAR (vamba::dsp::one_pole_coefficient (timeMs, sampleRate), expected, 1.0e-6) << timeMs << " ms at " << sampleRate;
}

TEST (OnePoleCoefficient, TakesTheProductInTheStatedOrder)
{
    // The float expression of the formula, term for term: the coefficient is bit-exact to it.
    for (const auto& c : coefficientCases)
        EXPECT_EQ (vamba::dsp::one_pole_coefficient (c.timeMs, c.sampleRate), std::exp (-1.0f / (c.timeMs * c.sampleRate * 0.001f))) << c.timeMs;
}

TEST (OnePoleCoefficient, FollowsAStepToOneMinusOneOverEInItsTime)
{
    constexpr float sampleRate = 48000.0f, timeMs = 5.0f;
    const auto a = vamba::dsp::one_pole_coefficient (timeMs, sampleRate);
    double y = 0.0;
    for (int n = 0; n < 240; ++n) // 5 ms at 48 kHz
        y = a * y + (1.0 - a);
    EXPECT_NEAR (y, 1.0 - std::exp (-1.0), 1.0e-4);
}
} // namespace one_pole_coefficient_test
