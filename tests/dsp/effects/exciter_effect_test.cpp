#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/effects/exciter_effect.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"

namespace exciter_effect_test
{
using vamba::test::setParameter;
using vamba::test::noise;
using vamba::dsp::ExciterEffect;
using vamba::dsp::ExciterParams;
using Arena = chowdsp::ArenaAllocator<std::vector<std::byte>>;
using ScratchArena = vamba::dsp::VoiceEffect::ScratchArena;

using vamba::test::sampleRate;
constexpr int blockSize = 256;

struct Knobs
{
    float mix, drive, depth;
};

/** An exciter with its own parameters and scratch, prepared at 48 kHz and reset. */
struct Exciter
{
    explicit Exciter (Knobs knobs, double rate = sampleRate)
    {
        set (knobs);
        arena.reset (effect.prepareToPlay (rate, blockSize));
        effect.reset();
    }

    void set (Knobs knobs)
    {
        setParameter (*params.mix, knobs.mix);
        setParameter (*params.drive, knobs.drive);
        setParameter (*params.depth, knobs.depth);
    }

    /** Runs `signal` through in blocks of at most `blockSize`. */
    void process (std::vector<float>& signal)
    {
        for (size_t start = 0; start < signal.size(); start += blockSize)
        {
            const auto count = (int) std::min<size_t> (blockSize, signal.size() - start);
            arena.clear();
            effect.processBlock ({ signal.data() + start, count }, ScratchArena { arena });
        }
    }

    ExciterParams params { chowdsp::StringLiteral { "test_exciter_" }, chowdsp::StringLiteral { "test" }, 2000.0f, 0.0f, 1.0f, 0.0f };
    ExciterEffect effect { params };
    Arena arena;
};

TEST (ExciterEffect, IsTransparentWithoutWetGain)
{
    // mix 0 leaves the dry gain at 1 and the wet gain at 0; so does depth 0, whatever the mix.
    constexpr Knobs transparent[] = { { 0.0f, 1.0f, 1.0f }, { 0.0f, 0.3f, 0.4f }, { 0.7f, 1.0f, 0.0f }, { 1.0f, 0.5f, 0.0f } };
    for (auto knobs : transparent)
    {
        Exciter exciter { knobs };
        const auto input = noise (1000, 0.9f);
        auto output = input;
        exciter.process (output);
        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_EQ (output[n], input[n]) << "mix " << knobs.mix << " depth " << knobs.depth << " sample " << n;
    }
}

TEST (ExciterEffect, FullMixLeavesOnlyTheSaturatedSignal)
{
    struct Case
    {
        float drive, input, expected;
    };
    // y = u / sqrt (1 + u^2) with u = input x (1 + 4 drive). The block's groups of four take the
    // vector unit's reciprocal-square-root estimate, so the tolerance is the estimate's.
    constexpr Case cases[] = {
        { 1.0f, 0.2f, 0.70710678f },          // drive gain 5: 0.2 reaches the curve at 1
        { 0.0f, 0.5f, 0.44721360f },          // drive gain 1
        { 0.25f, -0.5f, -0.70710678f },       // drive gain 2
        { 1.0f, 100.0f, 0.99999800f },        // the curve's ceiling
    };
    for (auto [drive, input, expected] : cases)
    {
        Exciter exciter { { 1.0f, drive, 1.0f } };
        std::vector<float> signal (67, input);
        exciter.process (signal);
        for (auto y : signal)
            ASSERT_NEAR (y, expected, 1.0e-3f) << "drive " << drive << " input " << input;
    }
}

TEST (ExciterEffect, HalfMixKeepsBothSignalsAtFullLevel)
{
    Exciter exciter { { 0.5f, 0.0f, 1.0f } };
    std::vector<float> signal (64, 0.5f);
    exciter.process (signal);
    for (auto y : signal)
        EXPECT_NEAR (y, 0.5f + 0.5f / std::sqrt (1.25f), 1.0e-3f);
}

TEST (ExciterEffect, MixGlidesLinearlyOverFiftyMilliseconds)
{
    Exciter exciter { { 0.0f, 0.0f, 1.0f } };
    exciter.set ({ 1.0f, 0.0f, 1.0f });

    // Input 1 through a drive gain of 1: dry 1 -> 0 and wet 0 -> 1 together, over 2400 samples.
    std::vector<float> signal (4000, 1.0f);
    exciter.process (signal);

    const auto saturated = 1.0f / std::sqrt (2.0f);
    constexpr int rampSteps = 2400;
    for (int n : { 0, 599, 1199, 1799, 2398 })
    {
        const auto wet = (float) (n + 1) / (float) rampSteps;
        EXPECT_NEAR (signal[(size_t) n], (1.0f - wet) + wet * saturated, 1.0e-3f) << n;
    }
    for (int n = rampSteps; n < 4000; ++n)
        ASSERT_NEAR (signal[(size_t) n], saturated, 1.0e-3f) << n;
}

TEST (ExciterEffect, InactiveUpdateSnapsTheGains)
{
    Exciter exciter { { 0.0f, 1.0f, 1.0f } };
    exciter.set ({ 1.0f, 1.0f, 1.0f });
    exciter.effect.updateParametersInactive();

    std::vector<float> signal (8, 0.2f);
    exciter.process (signal);
    for (auto y : signal)
        EXPECT_NEAR (y, 0.70710678f, 1.0e-3f);
}

TEST (ExciterEffect, ToneLeavesTheOutputAlone)
{
    // The output is y = x dry + sat (x drive) wet whatever the tone, also when it moves mid-signal.
    constexpr float tones[] = { 20.0f, 2000.0f, 20000.0f };
    Exciter reference { { 0.7f, 0.6f, 0.8f } };
    auto expected = noise (3000, 0.9f);
    reference.process (expected);

    for (auto tone : tones)
    {
        Exciter exciter { { 0.7f, 0.6f, 0.8f } };
        auto signal = noise (3000, 0.9f);
        std::vector<float> first (signal.begin(), signal.begin() + 1000), rest (signal.begin() + 1000, signal.end());
        setParameter (*exciter.params.tone, tone);
        exciter.process (first);
        setParameter (*exciter.params.tone, 20000.0f - tone);
        exciter.process (rest);
        for (size_t n = 0; n < first.size(); ++n)
            ASSERT_EQ (first[n], expected[n]) << tone << " Hz, sample " << n;
        for (size_t n = 0; n < rest.size(); ++n)
            ASSERT_EQ (rest[n], expected[n + first.size()]) << tone << " Hz, sample " << n + first.size();
    }
}

TEST (ExciterEffect, NeedsTwelveBytesOfScratchPerSample)
{
    Exciter exciter { { 0.5f, 0.5f, 0.5f } };
    const auto bytes = exciter.effect.prepareToPlay (sampleRate, 512);
    EXPECT_GE (bytes, 12u * 512u);
    EXPECT_LE (bytes, 12u * 512u + 64u);
}
} // namespace exciter_effect_test
