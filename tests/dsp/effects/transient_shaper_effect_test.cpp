#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "dsp/effects/transient_shaper_effect.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"

namespace transient_shaper_effect_test
{
using vamba::test::setParameter;
using vamba::dsp::TransientParams;
using vamba::dsp::TransientShaperEffect;
using chowdsp::StringLiteral;

using vamba::test::sampleRate;
constexpr int blockSize = 256;

std::unique_ptr<TransientParams> makeParams (float trans, float pump, float speed)
{
    return std::make_unique<TransientParams> (StringLiteral { "snare_a_" } + TransientParams::prefix, StringLiteral { "snare a" }, trans, pump, speed);
}

/** The owner's scratch: sized as the effect asked, with its shared fill level. */
struct Scratch
{
    explicit Scratch (size_t bytes) : arena (bytes) {}
    chowdsp::ArenaAllocator<std::span<std::byte>> handle() { return chowdsp::ArenaAllocator<std::span<std::byte>> { arena }; }
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena;
};

/** Runs `signal` through the effect in blocks, in place, giving the scratch back after each
    block as the effect's chain does. */
void run (TransientShaperEffect& effect, Scratch& scratch, std::vector<float>& signal, int block = blockSize)
{
    for (size_t start = 0; start < signal.size(); start += (size_t) block)
    {
        const int count = (int) std::min<size_t> ((size_t) block, signal.size() - start);
        const auto frame = scratch.arena.create_frame();
        effect.processBlock (chowdsp::BufferView<float> { signal.data() + start, count }, scratch.handle());
    }
}

/** The shaper's equations with steady knobs, written out in double. */
std::vector<float> reference (const std::vector<float>& input, double trans, double pump, double speed, double fs)
{
    const double timeMs = std::pow (15.0, 1.0 - speed);
    const double fastAttack = std::exp (-1.0 / (timeMs * fs * 0.001));
    const double slowAttack = std::exp (-1.0 / (10.0 * timeMs * fs * 0.001));
    const double release = std::exp (-1.0 / (50.0 * timeMs * fs * 0.001));

    double fast = 0.0, slow = 0.0;
    std::vector<float> output;
    for (float sample : input)
    {
        const double x = std::abs ((double) sample);
        fast += (x - fast) * (1.0 - (x > fast ? fastAttack : release));
        slow += (x - slow) * (1.0 - (x > slow ? slowAttack : release));
        const double t = 2.5 * (fast - (1.0 + pump) * slow);
        output.push_back ((float) (sample * (1.0 + trans * t / std::sqrt (1.0 + t * t))));
    }
    return output;
}

/** Decaying noise bursts: hits with an attack, a body and a tail. */
std::vector<float> hits (int numSamples, int spacing, unsigned seed = 1)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> signal ((size_t) numSamples);
    for (int n = 0; n < numSamples; ++n)
        signal[(size_t) n] = noise (rng) * std::exp (-(float) (n % spacing) / 800.0f);
    return signal;
}

/** A shaper prepared at 48 kHz with its smoothers sitting on the knobs. */
struct Shaper
{
    Shaper (float trans, float pump, float speed, double fs = sampleRate)
        : params (makeParams (trans, pump, speed)), effect (*params), scratch (effect.prepareToPlay (fs, blockSize))
    {
        effect.updateParametersInactive();
    }

    std::unique_ptr<TransientParams> params;
    TransientShaperEffect effect;
    Scratch scratch;
};

TEST (TransientShaperEffect, AsksForTwoBuffersOfScratch)
{
    auto params = makeParams (0.5f, 0.5f, 0.5f);
    TransientShaperEffect effect (*params);
    EXPECT_EQ (effect.prepareToPlay (sampleRate, 512), 8u * 512u);
    // An odd block size still leaves room for the second aligned buffer.
    EXPECT_GE (effect.prepareToPlay (sampleRate, 511), 2u * 512u * sizeof (float));
}

TEST (TransientShaperEffect, PassesTheSignalAtZeroTransients)
{
    constexpr float cases[][2] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 0.3f, 0.7f } };
    for (auto [pump, speed] : cases)
    {
        Shaper shaper (0.0f, pump, speed);
        const auto input = hits (4800, 1200);
        auto output = input;
        run (shaper.effect, shaper.scratch, output);
        EXPECT_EQ (output, input) << "pump " << pump << ", speed " << speed;
    }
}

TEST (TransientShaperEffect, FollowsItsEquationsWithSteadyKnobs)
{
    struct Case
    {
        float trans, pump, speed;
        double fs;
    };
    // speed 0 gives time constants of 15, 150 and 750 ms; speed 1 gives 1, 10 and 50 ms.
    constexpr Case cases[] = { { 1.0f, 0.0f, 0.0f, 48000.0 }, { 1.0f, 1.0f, 1.0f, 48000.0 }, { 0.5f, 0.25f, 0.5f, 44100.0 }, { 0.8f, 0.6f, 0.9f, 96000.0 } };
    for (const auto& c : cases)
    {
        Shaper shaper (c.trans, c.pump, c.speed, c.fs);
        const auto input = hits (9600, 2400);
        const auto expected = reference (input, c.trans, c.pump, c.speed, c.fs);
        auto output = input;
        run (shaper.effect, shaper.scratch, output);
        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_NEAR (output[n], expected[n], 2.0e-5f * (1.0f + std::abs (expected[n]))) << "sample " << n << ", speed " << c.speed;
    }
}

TEST (TransientShaperEffect, LiftsTheAttackAndPullsDownTheTail)
{
    // A loud steady hit after silence: the gain output / input near the onset and in the tail.
    auto gainsFor = [] (float pump)
    {
        Shaper shaper (1.0f, pump, 1.0f);
        std::vector<float> signal (4800, 4.0f);
        run (shaper.effect, shaper.scratch, signal);
        for (auto& sample : signal)
            sample /= 4.0f;
        return signal;
    };
    auto gainAt = [&] (float pump, size_t index) { return gainsFor (pump)[index]; };

    // Within the first 5 ms the fast follower leads far enough to take the gain close to 1 + trans.
    const auto onset = gainsFor (0.0f);
    const auto onsetPeak = *std::max_element (onset.begin(), onset.begin() + 240);
    EXPECT_GT (onsetPeak, 1.95f);
    EXPECT_LE (onsetPeak, 2.0f);
    EXPECT_LT (gainAt (1.0f, 4000), 1.0f); // the weighted slow follower dominates the body
    EXPECT_LT (gainAt (1.0f, 4000), gainAt (0.5f, 4000)); // more pump, deeper
    EXPECT_GE (gainAt (1.0f, 4000), 0.0f); // never below 1 - trans
}

TEST (TransientShaperEffect, SettlesToUnityGainInSilence)
{
    Shaper shaper (1.0f, 1.0f, 1.0f);
    auto signal = hits (2400, 2400);
    signal.resize (48000, 0.0f);
    signal.push_back (1.0e-3f); // a faint probe a second later
    run (shaper.effect, shaper.scratch, signal);
    EXPECT_NEAR (signal.back(), 1.0e-3f, 1.0e-5f);
}

TEST (TransientShaperEffect, ChangesOnlyTheFirstChannel)
{
    Shaper shaper (1.0f, 0.5f, 1.0f);
    auto left = hits (blockSize, blockSize, 3);
    auto right = left;
    const auto untouched = right;
    float* channels[] = { left.data(), right.data() };
    shaper.effect.processBlock (chowdsp::BufferView<float> { channels, 2, blockSize }, shaper.scratch.handle());
    EXPECT_EQ (right, untouched);
    EXPECT_NE (left, untouched);
}

TEST (TransientShaperEffect, ResetFreezesTheSmoothersSoANewKnobGlides)
{
    Shaper shaper (0.0f, 0.0f, 1.0f);
    shaper.effect.reset();
    setParameter (*shaper.params->trans, 1.0f);
    // The first samples still carry almost no shaping: the transient amount ramps over 50 ms.
    std::vector<float> signal (16, 4.0f);
    run (shaper.effect, shaper.scratch, signal);
    EXPECT_NEAR (signal[0], 4.0f, 1.0e-3f);
    EXPECT_GT (signal[15], 4.0f);
}
} // namespace transient_shaper_effect_test
