#include "dsp/kit/sources/lcg_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lcg_noise_test
{
using vamba::dsp::LcgNoise;
using vamba::dsp::PinkNoise;

TEST (LcgNoise, StepsByItsConstants)
{
    LcgNoise noise { 0u };
    EXPECT_EQ (noise.step(), 907633515u);
    EXPECT_EQ (noise.step(), 907633515u * 196314165u + 907633515u); // wraps modulo 2^32
}

TEST (LcgNoise, UnipolarDrawsFromTheTomSeed)
{
    // The toms' generator 0x43212345, values u - 0.5.
    LcgNoise noise { 0x43212345u };
    constexpr float expected[] = { 0.32184243f, -0.25725675f, -0.12873656f };
    for (auto value : expected)
        EXPECT_FLOAT_EQ (noise.nextUnipolar() - 0.5f, value);
}

TEST (LcgNoise, BipolarDrawsOfTheClapSpanMinusOneToOne)
{
    // ((x >> 7) - 2^24) 2^-24 from the clap's seed 305210182.
    LcgNoise noise { 305210182u };
    constexpr float expected[] = { 0.97191721f, -0.053920805f, 0.18040669f };
    for (auto value : expected)
        EXPECT_FLOAT_EQ (noise.nextBipolar(), value);

    LcgNoise extremes { 0u };
    float lowest = 1.0f, highest = -1.0f;
    for (int n = 0; n < 200000; ++n)
    {
        const auto value = extremes.nextBipolar();
        lowest = std::min (lowest, value);
        highest = std::max (highest, value);
    }
    EXPECT_GE (lowest, -1.0f);
    EXPECT_LE (highest, 1.0f - 0x1.0p-24f);
    EXPECT_LT (lowest, -0.999f);
    EXPECT_GT (highest, 0.999f);
}

TEST (LcgNoise, GaussianPairsFromTheVoicesSeeds)
{
    // First pair rho cos (theta), rho sin (theta) by the exact Box-Muller formula; the fast
    // logarithm and sine stay within a few parts in ten thousand of it.
    struct Case { std::uint32_t seed; double cosine, sine; };
    constexpr Case cases[] = {
        { 19088161u, 1.4684177, 2.4910948 },   // snare noise
        { 1164203639u, 0.9190688, -1.8676047 }, // congas
        { 336860180u, -1.3870317, -0.0933032 }, // crash
    };
    for (auto [seed, cosine, sine] : cases)
    {
        LcgNoise noise { seed };
        float first, second;
        noise.nextGaussianPair (first, second);
        EXPECT_NEAR (first, cosine, 1.5e-3 * std::abs (cosine) + 1.0e-4) << seed;
        EXPECT_NEAR (second, sine, 1.5e-3 * std::abs (sine) + 1.0e-4) << seed;
        EXPECT_EQ (noise.getState(), LcgNoise { LcgNoise { seed }.step() }.step()); // two draws per pair
    }
}

TEST (LcgNoise, GaussianFillIsStandardNormalAndDrawsWholePairs)
{
    LcgNoise noise { 336860180u };
    constexpr int count = 200000;
    std::vector<float> samples (count + 4);
    noise.fillGaussian (samples.data(), count);

    double sum = 0.0, squares = 0.0;
    for (int n = 0; n < count; ++n)
    {
        sum += samples[(size_t) n];
        squares += samples[(size_t) n] * samples[(size_t) n];
    }
    const auto mean = sum / count;
    EXPECT_NEAR (mean, 0.0, 0.01);
    EXPECT_NEAR (squares / count - mean * mean, 1.0, 0.02);

    // An odd count still draws a whole last pair, writing one value past the count.
    LcgNoise odd { 1u }, even { 1u };
    float oddBuffer[4] = { 0.0f, 0.0f, 0.0f, 7.0f }, evenBuffer[4] {};
    odd.fillGaussian (oddBuffer, 3);
    even.fillGaussian (evenBuffer, 4);
    EXPECT_EQ (odd.getState(), even.getState());
    EXPECT_EQ (oddBuffer[3], evenBuffer[3]);
}

TEST (PinkNoise, FirstSamplesOfAFreshToMRumble)
{
    PinkNoise pink { 0x43212345u };
    EXPECT_NEAR (pink.processSample(), 0.13249730f, 1.0e-7f); // the mean of the first eight draws
    EXPECT_NEAR (pink.processSample(), 0.05664145f, 1.0e-7f); // row 0 alone redrawn
}

TEST (PinkNoise, RedrawsRowIEveryTwoToTheISamplesAndAllAtTheWrap)
{
    PinkNoise pink { 99u };
    auto draws = [&pink] {
        const auto before = pink.getGenerator().getState();
        pink.processSample();
        int steps = 0;
        for (LcgNoise probe { before }; probe.getState() != pink.getGenerator().getState(); probe.step())
            ++steps;
        return steps;
    };

    EXPECT_EQ (draws(), 8); // counter -1 -> 0: every bit changes
    for (int counter = 1; counter < 256; ++counter)
    {
        const auto changedBits = std::popcount ((unsigned) (counter ^ (counter - 1)));
        ASSERT_EQ (draws(), changedBits) << counter;
    }
    EXPECT_EQ (draws(), 8); // 255 -> 0

    pink.reset();
    EXPECT_EQ (draws(), 8);

    PinkNoise bounded { 5u };
    for (int n = 0; n < 100000; ++n)
    {
        const auto sample = bounded.processSample();
        ASSERT_GE (sample, -0.5f);
        ASSERT_LT (sample, 0.5f);
    }
}
} // namespace lcg_noise_test
