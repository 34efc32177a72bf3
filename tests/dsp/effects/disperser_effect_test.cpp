/*
 * Holds DisperserEffect to a reference DisperserFilterBank driven directly through
 * process_filter_bank_4, at zero, full and fractional dispersion, through a glide back to zero,
 * after the bank is cleared, across a frequency change and on an idle jump. The Disperser helper
 * owns the parameters, the effect and the arena in that declaration order, because the effect is
 * built from the parameters and the arena is sized by the effect's prepareToPlay. run splits a
 * signal into blocks and opens one arena frame per block. Reference banks take the same knob
 * values at 48 kHz, so an exact match means the effect agrees with the bank sample for sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "dsp/effects/disperser_effect.h"
#include "platform/avx_support.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"

namespace disperser_effect_test
{
using vamba::test::setParameter;
using vamba::dsp::DisperserEffect;
using vamba::dsp::DisperserFilterBank;
using vamba::dsp::DisperserGrouping;
using vamba::dsp::DisperserParams;
using chowdsp::StringLiteral;

using vamba::test::sampleRate;
// Used both for prepareToPlay and as run's default block length.
constexpr int blockSize = 256;
constexpr int glideSamples = 2400; // 0.05 s at 48 kHz

// Uniform noise in [-1, 1) from a seeded mt19937, so the same seed always gives the same signal
// and two copies can be compared exactly.
std::vector<float> noise (size_t numSamples, unsigned seed = 1)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> signal (numSamples);
    for (auto& sample : signal)
        sample = dist (rng);
    return signal;
}

/** A disperser prepared at 48 kHz on the clap's parameter set. Numbers are pinned on the
    four-wide grouping. */
struct Disperser
{
    // Members initialise in declaration order; the comma expression sets the dispersion knob
    // before the effect is built from the parameters, and the arena takes the byte count that
    // prepareToPlay returns.
    explicit Disperser (float dispersion, DisperserGrouping grouping = DisperserGrouping::FourWide, double fs = sampleRate)
        : params (std::make_unique<DisperserParams> (StringLiteral { "clap_" } + DisperserParams::prefix, StringLiteral { "clap" }, 400.0f, 0.7f)),
          effect ((setParameter (*params->dispersion, dispersion), *params), grouping),
          arena (effect.prepareToPlay (fs, blockSize))
    {
    }

    /** Blocks in place; the scratch goes back after each block as in a chain. */
    void run (std::vector<float>& signal, int block = blockSize)
    {
        for (size_t start = 0; start < signal.size(); start += (size_t) block)
        {
            // The last block may be shorter: 1000 samples in 256-sample blocks run as 256, 256,
            // 256 and 232.
            const int count = (int) std::min<size_t> ((size_t) block, signal.size() - start);
            // The frame lives for one loop pass, so whatever processBlock takes from the arena is
            // given back before the next block.
            const auto frame = arena.create_frame();
            effect.processBlock (chowdsp::BufferView<float> { signal.data() + start, count }, chowdsp::ArenaAllocator<std::span<std::byte>> { arena });
        }
    }

    /** A cleared four-wide bank on the effect's current knob values. */
    DisperserFilterBank referenceBank() const
    {
        DisperserFilterBank bank;
        // Cleared first so the reference starts from zero state; the exact comparisons depend on
        // this.
        bank.clear();
        // Modulated values are read, so the bank follows whatever setParameter last set.
        bank.set_coefficients (params->freq->get_modulated_value(), params->q->get_modulated_value(), (float) sampleRate);
        return bank;
    }

    std::unique_ptr<DisperserParams> params;
    DisperserEffect effect;
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena;
};

/** The bank's output after `stages` stages for every sample of `signal`, in place. */
void runBank (DisperserFilterBank& bank, std::vector<float>& signal, float stages)
{
    // The same stage count for every sample; the bank takes one count per sample.
    const std::vector<float> counts (signal.size(), stages);
    vamba::dsp::process_filter_bank_4 (bank, signal.data(), counts.data(), (int) signal.size());
}

TEST (DisperserEffect, AsksForOneBufferOfScratch)
{
    Disperser disperser (0.0f);
    // 4 bytes per float times 512 samples, which is one float buffer of the block, even though the
    // helper already prepared at 256.
    EXPECT_EQ (disperser.effect.prepareToPlay (sampleRate, 512), 4u * 512u);
}

TEST (DisperserEffect, GroupsEightWideOnlyWhereAvxIsAvailable)
{
    auto params = std::make_unique<DisperserParams> (StringLiteral { "clap_" } + DisperserParams::prefix, StringLiteral { "clap" }, 400.0f, 0.7f);
    // A request for eight-wide falls back to four-wide where AVX is missing, four-wide is always
    // kept, and the default follows AVX availability.
    const auto expected = vamba::avx_acceleration_available() ? DisperserGrouping::EightWide : DisperserGrouping::FourWide;
    EXPECT_EQ (DisperserEffect (*params).getGrouping(), expected);
    EXPECT_EQ (DisperserEffect (*params, DisperserGrouping::EightWide).getGrouping(), expected);
    EXPECT_EQ (DisperserEffect (*params, DisperserGrouping::FourWide).getGrouping(), DisperserGrouping::FourWide);
}

TEST (DisperserEffect, PassesTheBlockUntouchedAtZeroDispersion)
{
    for (auto grouping : { DisperserGrouping::FourWide, DisperserGrouping::EightWide })
    {
        Disperser disperser (0.0f, grouping);
        const auto input = noise (4 * blockSize);
        auto signal = input;
        disperser.run (signal);
        EXPECT_EQ (signal, input);
    }
}

TEST (DisperserEffect, TakesTheOutputOfAllStagesAtFullDispersion)
{
    Disperser disperser (1.0f);
    auto bank = disperser.referenceBank();
    const auto input = noise (8 * blockSize);
    auto output = input, expected = input;
    disperser.run (output);
    // Dispersion 1 gives 88 x 1^0.75 = 88 stages, the whole bank.
    runBank (bank, expected, 88.0f);
    EXPECT_EQ (output, expected);
}

TEST (DisperserEffect, CrossFadesAtAFractionalStageCount)
{
    // dispersion 0.5: 88 x 0.5^0.75 = 52.33 stages.
    Disperser disperser (0.5f);
    auto bank = disperser.referenceBank();
    const auto input = noise (4 * blockSize);
    auto output = input, expected = input;
    disperser.run (output);
    runBank (bank, expected, 88.0f * std::pow (0.5f, 0.75f));
    for (size_t n = 0; n < input.size(); ++n)
        ASSERT_NEAR (output[n], expected[n], 1.0e-6f) << n;
}

TEST (DisperserEffect, ReturnsExactlyToTheInputWhereAGlideReachesZero)
{
    Disperser disperser (1.0f);
    auto warm = noise (4 * blockSize, 3);
    // Warms the bank at full dispersion so its state is not zero when the glide starts.
    disperser.run (warm);

    setParameter (*disperser.params->dispersion, 0.0f);
    const auto input = noise (4096, 4);
    auto output = input;
    disperser.run (output);

    // The last of the 2400 linear steps lands on 0 exactly.
    EXPECT_NE (output[glideSamples - 2], input[glideSamples - 2]);
    // Index 2399 is the last of the 2400 zero-based glide samples, and from there on the output
    // equals the input exactly.
    for (size_t n = glideSamples - 1; n < input.size(); ++n)
        ASSERT_EQ (output[n], input[n]) << n;
}

TEST (DisperserEffect, ClearsItsUsedBankOnceItRestsAtZero)
{
    Disperser used (1.0f), fresh (0.0f);
    auto signal = noise (4 * blockSize, 5);
    used.run (signal);
    setParameter (*used.params->dispersion, 0.0f);
    // 2656 samples in 256-sample blocks: the glide ends inside the block that starts at 2304, so
    // the final 96-sample block from 2560 runs entirely at rest.
    std::vector<float> glideAndRest (glideSamples + blockSize, 0.1f);
    used.run (glideAndRest); // the glide ends, then a resting block clears the bank

    for (auto* disperser : { &used, &fresh })
        setParameter (*disperser->params->dispersion, 1.0f);
    auto fromUsed = noise (8 * blockSize, 6), fromFresh = fromUsed;
    used.run (fromUsed);
    fresh.run (fromFresh);
    // Matching a never-used effect exactly shows the used bank's state was zeroed.
    EXPECT_EQ (fromUsed, fromFresh);
}

TEST (DisperserEffect, FollowsAFrequencyChangeFromTheNextBlock)
{
    Disperser disperser (1.0f);
    auto bank = disperser.referenceBank();
    auto first = noise (blockSize, 7), expectedFirst = first;
    disperser.run (first);
    runBank (bank, expectedFirst, 88.0f);
    EXPECT_EQ (first, expectedFirst);

    // Moving to 401 Hz changes only the coefficients of the reference bank, which keeps running on
    // its existing state; an exact match on the next block means the effect took the new frequency
    // there with no glide.
    setParameter (*disperser.params->freq, 401.0f);
    bank.set_coefficients (disperser.params->freq->get_modulated_value(), disperser.params->q->get_modulated_value(), (float) sampleRate);
    auto second = noise (blockSize, 8), expectedSecond = second;
    disperser.run (second);
    runBank (bank, expectedSecond, 88.0f);
    EXPECT_EQ (second, expectedSecond);
}

TEST (DisperserEffect, JumpsToTheKnobWhileIdle)
{
    Disperser disperser (0.0f);
    setParameter (*disperser.params->dispersion, 1.0f);
    // An idle update jumps straight to the knob, so the first block already matches all 88 stages
    // without a glide from 0.
    disperser.effect.updateParametersInactive();

    auto bank = disperser.referenceBank();
    const auto input = noise (blockSize, 9);
    auto output = input, expected = input;
    disperser.run (output);
    runBank (bank, expected, 88.0f);
    EXPECT_EQ (output, expected);
}
} // namespace disperser_effect_test
