#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/effects/exciter_effect.h"
#include "dsp/effects/fixed_voice_effects_chain.h"
#include "dsp/effects/saturation_effect.h"
#include "dsp/effects/subharmonics_effect.h"
#include "platform/vector_ops.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"

namespace saturation_effect_test
{
using vamba::test::setParameter;
using vamba::test::noise;
using vamba::test::sine;
using vamba::dsp::SaturationEffect;
using vamba::dsp::SaturationParams;
using Arena = chowdsp::ArenaAllocator<std::vector<std::byte>>;
using ScratchArena = vamba::dsp::VoiceEffect::ScratchArena;

using vamba::test::sampleRate;
constexpr int blockSize = 256;

struct Knobs
{
    float saturation, bias, bassDb;
};

/** A saturation stage with its own parameters and scratch, prepared (warm-up included) and reset. */
struct Saturation
{
    explicit Saturation (Knobs knobs, double rate = sampleRate)
    {
        set (knobs);
        arena.reset (effect.prepareToPlay (rate, blockSize));
        effect.reset();
    }

    void set (Knobs knobs)
    {
        setParameter (*params.saturation, knobs.saturation);
        setParameter (*params.bias, knobs.bias);
        setParameter (*params.bassboost, knobs.bassDb);
    }

    void setSaturation (float value) { setParameter (*params.saturation, value); }

    void process (float* data, int numSamples)
    {
        arena.clear();
        effect.processBlock ({ data, numSamples }, ScratchArena { arena });
    }

    /** Runs `signal` through from `start` on, in blocks of at most `size` samples. */
    void process (std::vector<float>& signal, size_t start = 0, int size = blockSize)
    {
        for (; start < signal.size(); start += (size_t) size)
            process (signal.data() + start, (int) std::min<size_t> ((size_t) size, signal.size() - start));
    }

    SaturationParams params { chowdsp::StringLiteral { "test_sat_" }, chowdsp::StringLiteral { "test" }, 0.0f, 0.5f, 0.0f };
    SaturationEffect effect { params };
    Arena arena;
};

/** Magnitude of the `frequency` component over samples [from, end), a whole number of periods. */
double componentAt (const std::vector<float>& signal, double frequency, size_t from)
{
    std::complex<double> sum {};
    for (size_t n = from; n < signal.size(); ++n)
        sum += (double) signal[n] * std::polar (1.0, -2.0 * std::numbers::pi * frequency * (double) n / sampleRate);
    return std::abs (sum);
}

size_t samplesIn (double seconds)
{
    return (size_t) (seconds * sampleRate);
}

TEST (SaturationEffect, ZeroSaturationLeavesTheBlockUntouched)
{
    constexpr Knobs cases[] = { { 0.0f, 0.01f, 0.0f }, { 0.0f, 1.0f, 12.0f }, { 0.0f, 0.5f, 6.0f } };
    for (auto knobs : cases)
    {
        Saturation saturation { knobs };
        const auto input = noise (4000, 0.9f);
        auto output = input;
        saturation.process (output);
        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_EQ (output[n], input[n]) << "bias " << knobs.bias << " bass " << knobs.bassDb << " sample " << n;
    }
}

TEST (SaturationEffect, TurnedDownItFadesToTheUntouchedInput)
{
    // 50 ms for the saturation to reach 0, then the 25 ms cross-fade to dry; afterwards bit-exact.
    Saturation saturation { { 0.5f, 1.0f, 12.0f } };
    auto warm = noise (samplesIn (0.1), 0.5f, 3);
    saturation.process (warm);

    saturation.setSaturation (0.0f);
    const auto input = noise (samplesIn (0.2), 0.5f);
    auto output = input;
    saturation.process (output);

    EXPECT_NE (output[samplesIn (0.06)], input[samplesIn (0.06)]);
    for (size_t n = samplesIn (0.075) + blockSize; n < input.size(); ++n)
        ASSERT_EQ (output[n], input[n]) << n;
}

TEST (SaturationEffect, InactiveUpdateTakesTheKnobAtOnceButKeepsTheCrossFade)
{
    // The saturation jumps to 0 without its glide; the wet gain still stands at 1, so the 25 ms
    // cross-fade to dry follows.
    Saturation saturation { { 0.5f, 1.0f, 0.0f } };
    auto warm = noise (samplesIn (0.1), 0.5f, 3);
    saturation.process (warm);

    saturation.setSaturation (0.0f);
    saturation.effect.updateParametersInactive();
    const auto input = noise (samplesIn (0.1), 0.5f);
    auto output = input;
    saturation.process (output);

    EXPECT_NE (output[samplesIn (0.01)], input[samplesIn (0.01)]);
    for (size_t n = samplesIn (0.025) + blockSize; n < input.size(); ++n)
        ASSERT_EQ (output[n], input[n]) << n;
}

TEST (SaturationEffect, TurnedUpTheProcessedSignalFadesIn)
{
    Saturation saturation { { 0.0f, 0.5f, 0.0f } };
    std::vector<float> silence (blockSize, 0.0f);
    saturation.process (silence);

    saturation.setSaturation (0.5f);
    const auto input = noise (blockSize, 0.5f);
    auto output = input;
    saturation.process (output);

    // The processed signal enters at 0 (the 32-sample fade); the dry gain has taken the first step
    // of its 1200-sample glide from 1 to 0.
    EXPECT_NEAR (output[0], input[0] * (1.0f - 1.0f / 1200.0f), 1.0e-6f);
}

TEST (SaturationEffect, BiasOffsetIsRemovedWithoutAStepAfterReset)
{
    Saturation saturation { { 1.0f, 1.0f, 0.0f } };
    std::vector<float> output (samplesIn (0.5), 0.0f);
    saturation.process (output);

    // The model's offset under this bias is about 0.08 after the make-up gain; a blocker starting
    // from rest would pass that as a step.
    float firstBlockPeak = 0.0f;
    for (int n = 0; n < blockSize; ++n)
        firstBlockPeak = std::max (firstBlockPeak, std::abs (output[(size_t) n]));
    EXPECT_LT (firstBlockPeak, 0.01f);

    for (size_t n = samplesIn (0.4); n < output.size(); ++n)
        ASSERT_LT (std::abs (output[n]), 1.0e-5f) << n;
}

TEST (SaturationEffect, SilenceAfterAResetStaysSilent)
{
    // The bias holds the model magnetised and the shelf and DC blocker charged; a reset must put
    // all of them back where silence left them, or the first blocks carry a step that a voice's
    // later stages turn into a thump just before its next hit.
    constexpr Knobs cases[] = { { 0.5f, 0.5f, 0.0f }, { 1.0f, 0.5f, 0.0f }, { 0.5f, 1.0f, 0.0f }, { 1.0f, 1.0f, 0.0f },
                                { 1.0f, 1.0f, 12.0f }, { 0.3f, 0.8f, 6.0f }, { 0.8f, 0.2f, 12.0f } };
    for (auto knobs : cases)
    {
        Saturation saturation { knobs };
        auto loud = noise (samplesIn (0.2), 0.8f, 9);
        saturation.process (loud);
        std::vector<float> tail (samplesIn (0.5), 0.0f);
        saturation.process (tail);

        saturation.effect.reset();
        std::vector<float> output (4 * blockSize, 0.0f);
        saturation.process (output);
        for (size_t n = 0; n < output.size(); ++n)
            ASSERT_LT (std::abs (output[n]), 1.0e-5f) << "saturation " << knobs.saturation << " bias " << knobs.bias
                                                       << " bass " << knobs.bassDb << " sample " << n;
    }
}

TEST (SaturationEffect, NearlySilentBlocksComeOutAsExactZeros)
{
    Saturation saturation { { 1.0f, 0.01f, 0.0f } };
    std::vector<float> output (samplesIn (0.3), 0.0f);
    saturation.process (output);
    for (size_t n = samplesIn (0.2); n < output.size(); ++n)
        ASSERT_EQ (output[n], 0.0f) << n;
}

TEST (SaturationEffect, BassShelfGrowsWithTheSaturation)
{
    // At 20 Hz, far below the 200 Hz shelf, its gain is the bass boost times the saturation.
    struct Case
    {
        float saturation, expectedDb;
    };
    constexpr Case cases[] = { { 1.0f, 12.0f }, { 0.5f, 6.0f }, { 0.0f, 0.0f } };

    const auto input = sine ((int) samplesIn (1.0), 20.0, sampleRate, 0.3f);
    const auto fundamental = [&] (float amount, float bassDb)
    {
        Saturation saturation { { amount, 0.5f, bassDb } };
        auto output = input;
        saturation.process (output);
        return componentAt (output, 20.0, samplesIn (0.5));
    };

    for (auto [amount, expectedDb] : cases)
        EXPECT_NEAR (20.0 * std::log10 (fundamental (amount, 12.0f) / fundamental (amount, 0.0f)), expectedDb, 0.1) << amount;
}

TEST (SaturationEffect, NeedsTwentyBytesOfScratchPerSample)
{
    Saturation saturation { { 0.5f, 0.5f, 0.0f } };
    EXPECT_EQ (saturation.effect.prepareToPlay (sampleRate, 512), 20u * 512u);
    // Very short blocks get what their aligned buffers truly take.
    EXPECT_GE (saturation.effect.prepareToPlay (sampleRate, 3), SaturationEffect::scratchBytesFor (3));
}

TEST (SaturationEffect, RunsInAChainOnTheChainsScratch)
{
    // The front of a kick chain: each effect processes on the scratch the chain reports.
    using Chain = vamba::dsp::FixedVoiceEffectsChain<vamba::dsp::SubharmonicsEffect, vamba::dsp::ExciterEffect, SaturationEffect>;
    vamba::dsp::SubharmonicsParams sub { chowdsp::StringLiteral { "c_sub_" }, chowdsp::StringLiteral { "c" }, 1.0f, 1.0f, 22.5f, 100.0f, 100.0f, 1.0f, 10.0f };
    vamba::dsp::ExciterParams exciter { chowdsp::StringLiteral { "c_exciter_" }, chowdsp::StringLiteral { "c" }, 2000.0f, 1.0f, 1.0f, 1.0f };
    SaturationParams saturation { chowdsp::StringLiteral { "c_sat_" }, chowdsp::StringLiteral { "c" }, 6.0f, 0.5f, 0.5f };

    Arena construction { 4096 };
    Chain chain { construction, sub, exciter, saturation };
    Arena scratch { chain.prepareToPlay (sampleRate, blockSize) };
    chain.reset();

    const auto input = noise (8 * blockSize, 0.5f);
    auto output = input;
    for (size_t start = 0; start < output.size(); start += blockSize)
    {
        chain.processBlock ({ output.data() + start, blockSize }, ScratchArena { scratch });
        ASSERT_EQ (scratch.get_bytes_used(), 0u);
    }

    // The chain has shaped the block and stayed in bounds.
    EXPECT_NE (output.back(), input.back());
    for (auto y : output)
        ASSERT_TRUE (std::isfinite (y) && std::abs (y) < 10.0f);
}

TEST (SaturationEffect, ABrokenInputComesOutBroken)
{
    // The output is dry x + wet P(x): with x undefined, so is the block, whatever the gains,
    // and the voice's guard sees it.
    for (float amount : { 0.0f, 0.5f, 1.0f })
    {
        Saturation saturation { { amount, 0.5f, 0.0f } };
        auto warm = noise (samplesIn (0.1), 0.3f, 5);
        saturation.process (warm);

        for (float broken : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        {
            auto block = noise (blockSize, 0.3f, 6);
            block[100] = broken;
            saturation.process (block);
            EXPECT_TRUE (std::isnan (vamba::vec::max_magnitude (block.data(), blockSize)) || std::isinf (vamba::vec::max_magnitude (block.data(), blockSize)))
                << "amount " << amount << ", input " << broken;
        }
    }
}
} // namespace saturation_effect_test
