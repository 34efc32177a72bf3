#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "dsp/effects/compressor_effect.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"

namespace compressor_effect_test
{
using vamba::test::setParameter;
using vamba::dsp::CompressorEffect;
using vamba::dsp::CompressorParams;
using chowdsp::StringLiteral;

using vamba::test::sampleRate;
constexpr int blockSize = 256;

// The detector after preparation: c exp (k x) with k = sqrt 5 and c = 2 exp (-sqrt 5).
const double detectorK = std::sqrt (5.0);
const double detectorC = 2.0 * std::exp (-std::sqrt (5.0));

struct Scratch
{
    explicit Scratch (size_t bytes) : arena (bytes) {}
    chowdsp::ArenaAllocator<std::span<std::byte>> handle() { return chowdsp::ArenaAllocator<std::span<std::byte>> { arena }; }
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena;
};

/** A compressor prepared at 48 kHz whose smoothers sit on the knobs, as after an idle block. */
struct Compressor
{
    Compressor (float amount, float speedMs, float ratio, double fs = sampleRate)
        : params (std::make_unique<CompressorParams> (StringLiteral { "snare_a_" } + CompressorParams::prefix, StringLiteral { "snare a" }, speedMs, amount)),
          effect (*params),
          scratch ((setParameter (*params->ratio, ratio), effect.prepareToPlay (fs, blockSize)))
    {
        effect.updateParametersInactive();
    }

    /** Blocks of one or two channels, in place; the scratch goes back after each block as in a chain. */
    void run (std::vector<float>& left, std::vector<float>* right = nullptr, int block = blockSize)
    {
        for (size_t start = 0; start < left.size(); start += (size_t) block)
        {
            const int count = (int) std::min<size_t> ((size_t) block, left.size() - start);
            float* channels[] = { left.data() + start, right != nullptr ? right->data() + start : nullptr };
            const auto frame = scratch.arena.create_frame();
            effect.processBlock (chowdsp::BufferView<float> { channels, right != nullptr ? 2 : 1, count }, scratch.handle());
        }
    }

    std::unique_ptr<CompressorParams> params;
    CompressorEffect effect;
    Scratch scratch;
};

/** Threshold gain of an amount: -36 dB at full amount. */
double thresholdFor (double amount) { return std::pow (10.0, -36.0 * amount / 20.0); }

double kneeGain (double level, double threshold, double ratio)
{
    if (level < 1.0e-15)
        return 1.0;
    const double p = std::pow (2.0 * level / threshold, 1.0 / ratio - 1.0);
    return 2.0 * p / (p + 1.0);
}

/** The compressor's equations with steady knobs and make-up, written out in double. */
std::vector<float> reference (const std::vector<float>& input, double amount, double speedMs, double ratio, double fs)
{
    const double msPerSample = 1000.0 / fs;
    const double attack = std::exp (-msPerSample / speedMs);
    const double release = std::exp (-msPerSample / std::clamp (3.0 * speedMs, 10.0, 60.0));
    const double threshold = thresholdFor (amount);
    const double makeup = std::pow (1.0 / threshold, 1.0 - 1.0 / ratio);

    double envelope = detectorC; // the follower starts where silence leaves it
    std::vector<float> output;
    for (float x : input)
    {
        const double d = detectorC * std::exp (detectorK * x);
        envelope += (d - envelope) * (1.0 - (d > envelope ? attack : release));
        output.push_back ((float) (x * kneeGain (envelope, threshold, ratio) * makeup));
    }
    return output;
}

std::vector<float> hits (int numSamples, int spacing, unsigned seed = 1)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> signal ((size_t) numSamples);
    for (int n = 0; n < numSamples; ++n)
        signal[(size_t) n] = noise (rng) * std::exp (-(float) (n % spacing) / 800.0f);
    return signal;
}

TEST (CompressorEffect, AsksForFourBuffersOfScratch)
{
    Compressor compressor (0.5f, 25.0f, 4.0f);
    EXPECT_EQ (compressor.effect.prepareToPlay (sampleRate, 512), 16u * 512u);
    EXPECT_GE (compressor.effect.prepareToPlay (sampleRate, 511), 4u * 512u * sizeof (float));
}

TEST (CompressorEffect, ReleasesThreeTimesSlowerWithinTenToSixtyMilliseconds)
{
    struct Case
    {
        float speedMs, releaseMs;
    };
    constexpr Case cases[] = { { 100.0f, 60.0f }, { 1.0f, 10.0f }, { 10.0f, 30.0f }, { 20.0f, 60.0f }, { 3.0f, 10.0f } };
    for (auto [speed, release] : cases)
        EXPECT_FLOAT_EQ (CompressorEffect::release_time_ms (speed), release) << speed;
}

TEST (CompressorEffect, PassesTheSignalAtRatioOne)
{
    constexpr float cases[][2] = { { 0.0f, 25.0f }, { 1.0f, 1.0f }, { 0.5f, 100.0f }, { 1.0f, 60.0f } };
    for (auto [amount, speed] : cases)
    {
        Compressor compressor (amount, speed, 1.0f);
        const auto input = hits (4800, 1200);
        auto left = input, right = input;
        compressor.run (left, &right);
        EXPECT_EQ (left, input) << "amount " << amount << ", speed " << speed;
        EXPECT_EQ (right, input) << "amount " << amount << ", speed " << speed;
    }
}

TEST (CompressorEffect, FollowsItsEquationsWithSteadyKnobs)
{
    struct Case
    {
        float amount, speedMs, ratio;
        double fs;
    };
    constexpr Case cases[] = {
        { 0.0f, 25.0f, 4.0f, 48000.0 }, // threshold 1, no make-up: the knee around a level of 0.5
        { 0.5f, 25.0f, 4.0f, 48000.0 },
        { 1.0f, 1.0f, 20.0f, 44100.0 },
        { 0.75f, 100.0f, 2.0f, 96000.0 },
    };
    for (const auto& c : cases)
    {
        Compressor compressor (c.amount, c.speedMs, c.ratio, c.fs);
        const auto input = hits (9600, 2400);
        // The threshold's fast decibel conversion is within 0.27 % of the exact power; the make-up
        // follows it with an exponent below 1.
        const auto expected = reference (input, c.amount, c.speedMs, c.ratio, c.fs);
        auto output = input;
        compressor.run (output);
        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_NEAR (output[n], expected[n], 6.0e-3f * std::abs (expected[n]) + 1.0e-6f) << "sample " << n << ", amount " << c.amount;
    }
}

TEST (CompressorEffect, SettlesAtTheDetectorsRestingLevelInSilence)
{
    // After silence the follower rests at c, not 0: a faint probe sees the knee's gain there.
    constexpr float ratio = 4.0f;
    Compressor compressor (0.0f, 25.0f, ratio);
    std::vector<float> signal (48000, 0.0f);
    signal.push_back (1.0e-6f);
    compressor.run (signal);
    EXPECT_NEAR (signal.back(), 1.0e-6 * kneeGain (detectorC, 1.0, ratio), 1.0e-10);
}

TEST (CompressorEffect, LeavesGainOneWhereTheLevelFallsBelowItsFloor)
{
    // Far below -1 the detector's exponential is about 1e-20: the follower falls from its resting
    // level c with the 60 ms release (some 33 time constants, 1.9 s) until it lies under 1e-15;
    // with no threshold there is no make-up either.
    Compressor compressor (0.0f, 25.0f, 4.0f);
    compressor.effect.reset();
    std::vector<float> signal (3 * 48000, -20.0f);
    compressor.run (signal);
    for (size_t n = 2 * 48000; n < signal.size(); ++n)
        ASSERT_EQ (signal[n], -20.0f) << n;
}

TEST (CompressorEffect, HearsPositiveHalfWavesLouderThanNegativeOnes)
{
    auto settledGain = [] (float level)
    {
        Compressor compressor (0.0f, 25.0f, 4.0f);
        std::vector<float> signal (48000, level);
        compressor.run (signal);
        return signal.back() / level;
    };
    const auto positive = settledGain (0.5f);
    const auto negative = settledGain (-0.5f);
    EXPECT_NEAR (positive, kneeGain (detectorC * std::exp (detectorK * 0.5), 1.0, 4.0), 1.0e-4);
    EXPECT_NEAR (negative, kneeGain (detectorC * std::exp (-detectorK * 0.5), 1.0, 4.0), 1.0e-4);
    EXPECT_LT (positive, negative);
}

TEST (CompressorEffect, GivesTheSecondChannelOnlyTheMakeUpGain)
{
    constexpr float amount = 0.5f, ratio = 4.0f;
    Compressor compressor (amount, 25.0f, ratio);
    const auto input = hits (blockSize * 4, 600);
    auto left = input, right = input;
    compressor.run (left, &right);

    const double makeup = std::pow (1.0 / thresholdFor (amount), 1.0 - 1.0 / ratio);
    for (size_t n = 0; n < input.size(); ++n)
        ASSERT_NEAR (right[n], input[n] * makeup, 3.0e-3 * std::abs (input[n] * makeup)) << n;
    EXPECT_NE (left, right);
}

TEST (CompressorEffect, MeetsAHitAfterAResetAsAfterSilence)
{
    // A voice resets its chain when it falls quiet and skips it while idle: the next hit must
    // find the follower where the silence would have left it, not below it.
    struct Case
    {
        float amount, speedMs, ratio;
    };
    constexpr Case cases[] = { { 0.35f, 14.0f, 4.5f }, { 0.1f, 10.0f, 4.5f }, { 1.0f, 14.0f, 20.0f } };
    for (const auto& c : cases)
    {
        Compressor idle (c.amount, c.speedMs, c.ratio), heard (c.amount, c.speedMs, c.ratio);
        auto tail = hits (4800, 4800, 3);
        idle.run (tail);
        idle.effect.reset();
        std::vector<float> silence (48000, 0.0f);
        heard.run (silence);

        const auto hit = hits (2400, 2400, 11);
        auto fromIdle = hit, fromHeard = hit;
        idle.run (fromIdle);
        heard.run (fromHeard);
        for (size_t n = 0; n < hit.size(); ++n)
            ASSERT_NEAR (fromIdle[n], fromHeard[n], 1.0e-4f * (1.0f + std::abs (fromHeard[n]))) << "sample " << n << ", amount " << c.amount;
    }
}

TEST (CompressorEffect, ResetClearsTheFollowerButKeepsTheMakeUp)
{
    Compressor a (0.5f, 25.0f, 4.0f), b (0.5f, 25.0f, 4.0f);
    auto warmUp = hits (4800, 4800, 5);
    a.run (warmUp);
    a.effect.reset();

    const auto input = hits (4800, 1200, 9);
    auto fromA = input, fromB = input;
    a.run (fromA);
    b.run (fromB);
    EXPECT_EQ (fromA, fromB);
}

TEST (CompressorEffect, StaysFiniteOnSamplesFarAboveFullScale)
{
    // A loud chain ahead of it can hand over samples past 40, where c exp (k x) leaves the float
    // range; the blocks that follow, quiet again, must come out finite too.
    for (const float loud : { 41.0f, 61.0f, 1.0e6f })
    {
        Compressor compressor (0.5f, 12.0f, 4.0f);
        std::vector<float> signal ((size_t) blockSize * 8, 0.0f);
        for (size_t n = 0; n < signal.size() / 2; ++n)
            signal[n] = n % 8 < 4 ? loud : -0.5f;
        for (size_t n = signal.size() / 2; n < signal.size(); ++n)
            signal[n] = n % 8 < 4 ? 0.5f : -0.5f;
        compressor.run (signal);
        for (size_t n = 0; n < signal.size(); ++n)
            ASSERT_TRUE (std::isfinite (signal[n])) << loud << " at " << n;
    }
}
} // namespace compressor_effect_test
