/*
 * Checks that GaussianNoise turns pairs of juce::Random::nextFloat draws into Box-Muller samples
 * scaled by 1/sqrt 2, and compares them with a double-precision reference. Further tests check the
 * output's mean and variance, that a gain scales a whole block from the first call, and how addTo
 * behaves against its prepared size. Each test seeds the noise and a juce::Random with the same
 * value, so both advance in step at two draws per sample.
 */
#include "dsp/kit/sources/gaussian_noise.h"
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace gaussian_noise_test
{
using vamba::dsp::GaussianNoise;
constexpr juce::int64 openHatSeed = 0x123456;

/** sqrt (-2 ln (1 - u1)) sin (2 pi u2) / sqrt 2 from two successive draws, in double. */
double reference_sample (juce::Random& random)
{
    // nextFloat lies in [0, 1), so 1 - u1 stays in (0, 1] and the logarithm is always finite.
    const double u1 = random.nextFloat();
    const double u2 = random.nextFloat();
    // Dividing by sqrt 2 halves the variance of a standard normal, which is the 0.5 checked below.
    return std::sqrt (-2.0 * std::log (1.0 - u1)) * std::sin (2.0 * std::numbers::pi * u2) / std::numbers::sqrt2;
}

TEST (GaussianNoise, FollowsBoxMullerOnJucesGeneratorFromTheOpenHatSeed)
{
    GaussianNoise noise;
    noise.setSeed (openHatSeed);
    juce::Random reference { openHatSeed };
    for (int n = 0; n < 64; ++n)
        ASSERT_NEAR (noise.processSample(), reference_sample (reference), 2.0e-5) << n;
}

TEST (GaussianNoise, HasZeroMeanAndHalfUnitVarianceBeforeTheGain)
{
    GaussianNoise noise;
    noise.setSeed (openHatSeed);
    constexpr int count = 200000;
    double sum = 0.0, squares = 0.0;
    for (int n = 0; n < count; ++n)
    {
        const double sample = noise.processSample();
        sum += sample;
        squares += sample * sample;
    }
    const auto mean = sum / count;
    EXPECT_NEAR (mean, 0.0, 0.01);
    // Variance is E[x^2] - mean^2. With 200000 samples of variance 0.5, the mean's standard error
    // is about 0.0016, so 0.01 allows roughly six of them.
    EXPECT_NEAR (squares / count - mean * mean, 0.5, 0.01);
}

TEST (GaussianNoise, GainAppliesAtOnceAndReseedingRepeatsTheSequence)
{
    struct Case { float gain; };
    constexpr Case cases[] = { { 0.0f }, { 0.5f }, { 1.0f }, { 0.7071f } };
    for (auto [gain] : cases)
    {
        GaussianNoise noise, unity;
        noise.prepare (8);
        unity.prepare (8);
        noise.setSeed (openHatSeed);
        unity.setSeed (openHatSeed);
        noise.setGain (gain);

        // Both generators share the seed, so plain is exactly the unscaled version of scaled. Gain
        // 0 must give all zeros on the very first block.
        const auto scaled = noise.processBlock();
        const auto plain = unity.processBlock();
        ASSERT_EQ (scaled.getNumSamples(), 8);
        for (int n = 0; n < 8; ++n)
            EXPECT_FLOAT_EQ (scaled.getReadPointer (0)[n], gain * plain.getReadPointer (0)[n]) << gain;
    }
}

TEST (GaussianNoise, AddsTheFirstSamplesOfAWholeBufferWithoutAllocating)
{
    constexpr int maxBlock = 16;
    GaussianNoise noise;
    noise.prepare (maxBlock);
    noise.setSeed (openHatSeed);
    juce::Random reference { openHatSeed };

    // The sizes are below, equal to and above the prepared 16. For 20, samples 16 to 19 must stay
    // at their initial 1.0.
    for (int blockSize : { 5, 16, 20 })
    {
        std::vector<float> block ((size_t) blockSize, 1.0f);
        vamba::test::AllocationCounter heap;
        noise.addTo (chowdsp::BufferView<float> { block.data(), blockSize });
        EXPECT_EQ (heap.count(), 0u);

        // The whole prepared buffer is drawn every time; only its first samples are added.
        for (int n = 0; n < maxBlock; ++n)
        {
            // The reference is advanced for all 16 prepared samples, even those not compared, so
            // it stays in step with the whole-buffer draw.
            const auto expected = reference_sample (reference);
            if (n < blockSize)
            {
                EXPECT_NEAR (block[(size_t) n], 1.0 + expected, 2.0e-5) << blockSize << " " << n;
            }
        }
        for (int n = maxBlock; n < blockSize; ++n)
            EXPECT_EQ (block[(size_t) n], 1.0f);
    }
}
} // namespace gaussian_noise_test
