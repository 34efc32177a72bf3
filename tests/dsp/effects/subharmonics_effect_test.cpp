/*
 * Tests the subharmonics stage: the octave divider's flip rule on short hand-made inputs, bypass
 * at zero amount, an octave-down tone from a 60 Hz sine, the sub level's law in amount times
 * depth, the fade-in when it is turned up, transparency at zero depth, and the scratch size it
 * asks for. The Subharmonics helper sets the parameters, sizes its arena with the bytes
 * prepareToPlay returns and resets the effect. It then feeds signals in blocks of up to 256
 * samples. The sub tone is taken as output minus input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/effects/subharmonics_effect.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"

namespace subharmonics_effect_test
{
using vamba::test::setParameter;
using vamba::test::noise;
using vamba::test::sine;
using vamba::dsp::SubharmonicsEffect;
using vamba::dsp::SubharmonicsParams;
using Arena = chowdsp::ArenaAllocator<std::vector<std::byte>>;
using ScratchArena = vamba::dsp::VoiceEffect::ScratchArena;

using vamba::test::sampleRate;
constexpr int blockSize = 256;

/** A subharmonics stage with its own parameters (in-band filters around a 60 Hz kick) and scratch,
    prepared and reset. */
struct Subharmonics
{
    Subharmonics (float amount, float depth, double rate = sampleRate)
    {
        set (amount, depth);
        // prepareToPlay returns the scratch bytes it needs for this block size, and the arena is
        // sized with them.
        arena.reset (effect.prepareToPlay (rate, blockSize));
        effect.reset();
    }

    void set (float amount, float depth)
    {
        setParameter (*params.amount, amount);
        setParameter (*params.depth, depth);
    }

    void process (float* data, int numSamples)
    {
        // Cleared before every block so each block's scratch starts from the arena's start and
        // never needs more than one block's worth.
        arena.clear();
        effect.processBlock ({ data, numSamples }, ScratchArena { arena });
    }

    void process (std::vector<float>& signal)
    {
        // The last block may be short: 4000 samples give 15 full blocks and one of 160.
        for (size_t start = 0; start < signal.size(); start += blockSize)
            process (signal.data() + start, (int) std::min<size_t> (blockSize, signal.size() - start));
    }

    SubharmonicsParams params { chowdsp::StringLiteral { "test_sub_" }, chowdsp::StringLiteral { "test" }, 1.0f, 0.0f, 22.5f, 100.0f, 100.0f, 1.0f, 10.0f };
    SubharmonicsEffect effect { params };
    Arena arena;
};

/** The sub tone alone: output minus input. */
std::vector<float> subOf (const std::vector<float>& output, const std::vector<float>& input)
{
    std::vector<float> sub (input.size());
    for (size_t n = 0; n < sub.size(); ++n)
        sub[n] = output[n] - input[n];
    return sub;
}

double rms (const std::vector<float>& signal, size_t from)
{
    double sum = 0.0;
    for (size_t n = from; n < signal.size(); ++n)
        sum += (double) signal[n] * signal[n];
    // Averages from index `from` to the end; `from` must be below the size, or this divides by
    // zero.
    return std::sqrt (sum / (double) (signal.size() - from));
}

TEST (SubharmonicsEffect, DividerFlipsAtEverySecondTurn)
{
    struct Case
    {
        const char* what;
        std::vector<float> input;
        std::vector<float> expected;
    };
    const Case cases[] = {
        { "peak then trough", { 1, 2, 3, 2, 1, 2, 3, 2, 1, 2 }, { 1, 1, 1, 1, 1, -1, -1, -1, -1, 1 } },
        { "constant: no turn", { 0.5f, 0.5f, 0.5f, 0.5f }, { 1, 1, 1, 1 } },
        { "equal samples neither count nor turn", { 1, 1, 0, 0, 0, 1, 1, 0 }, { 1, 1, 1, 1, 1, -1, -1, -1 } },
        { "a NaN ends a rise", { 1, NAN, 0, 1 }, { 1, 1, 1, -1 } },
    };
    for (const auto& [what, input, expected] : cases)
    {
        // A fresh divider for each case; every expected output starts at +1.
        SubharmonicsEffect::OctaveDivider divider;
        auto data = input;
        divider.process (data.data(), (int) data.size());
        for (size_t n = 0; n < data.size(); ++n)
            EXPECT_EQ (data[n], expected[n]) << what << ", sample " << n;
    }
}

TEST (SubharmonicsEffect, LeavesTheBlockAloneAtZeroAmount)
{
    Subharmonics sub { 0.0f, 1.0f };
    const auto input = noise (4000, 0.9f);
    auto output = input;
    sub.process (output);
    for (size_t n = 0; n < input.size(); ++n)
        ASSERT_EQ (output[n], input[n]) << n;
}

TEST (SubharmonicsEffect, AddsATonePitchedAnOctaveDown)
{
    // 60 Hz in: the square, and so the sub, changes sign 60 times a second (30 Hz).
    Subharmonics sub { 1.0f, 1.0f };
    // Two seconds of a 60 Hz sine; only the second second is counted, after the filters settle.
    const auto input = sine (96000, 60.0, sampleRate, 0.5f);
    auto output = input;
    sub.process (output);

    const auto tone = subOf (output, input);
    int signChanges = 0;
    for (size_t n = 48001; n < tone.size(); ++n)
        signChanges += (tone[n] >= 0.0f) != (tone[n - 1] >= 0.0f);
    EXPECT_NEAR (signChanges, 60, 2);
}

TEST (SubharmonicsEffect, SubLevelFollowsAmountTimesDepth)
{
    // level dB = 106 (amount depth)^0.2 - 100, relative to the +6 dB of a product of 1.
    struct Case
    {
        float amount, depth;
    };
    constexpr Case cases[] = { { 0.5f, 1.0f }, { 1.0f, 0.5f }, { 0.25f, 1.0f }, { 0.5f, 0.5f } };

    const auto input = sine (48000, 60.0, sampleRate, 0.5f);
    const auto toneLevel = [&] (float amount, float depth)
    {
        Subharmonics sub { amount, depth };
        auto output = input;
        sub.process (output);
        // Measured from sample 24000, skipping the first half second.
        return rms (subOf (output, input), 24000);
    };
    const auto reference = toneLevel (1.0f, 1.0f);

    for (auto [amount, depth] : cases)
    {
        // Worked case: amount 0.5 and depth 1 give 106 x 0.5^0.2 = 106 x 0.8706 = 92.28, and 92.28
        // - 100 - 6 = -13.7 dB below a product of 1, which sits at 106 - 100 = 6 dB.
        const auto expectedDb = 106.0 * std::pow ((double) (amount * depth), 0.2) - 100.0 - 6.0;
        EXPECT_NEAR (20.0 * std::log10 (toneLevel (amount, depth) / reference), expectedDb, 0.06) << amount << " x " << depth;
    }
}

TEST (SubharmonicsEffect, TurningUpCrossFadesFromTheStartingState)
{
    Subharmonics sub { 0.0f, 1.0f };
    const auto input = sine (2 * blockSize, 60.0, sampleRate, 0.5f);
    auto output = input;

    std::vector<float> silence (blockSize, 0.0f);
    // A silent block at zero amount first, so the turn-up that follows starts from the idle state.
    sub.process (silence.data(), blockSize);
    sub.set (1.0f, 1.0f);
    sub.process (output.data(), blockSize);

    // The fade starts fully dry; the divider starts at +1 and holds it until the sine's trough,
    // so the faded-in sub is never negative in this block.
    EXPECT_EQ (output[0], input[0]);
    const auto tone = subOf (output, input);
    float largest = 0.0f;
    for (int n = 0; n < blockSize; ++n)
    {
        // The small negative allowance absorbs rounding in output minus input.
        EXPECT_GE (tone[(size_t) n], -1.0e-6f) << n;
        largest = std::max (largest, tone[(size_t) n]);
    }
    EXPECT_GT (largest, 0.0f);
}

TEST (SubharmonicsEffect, ZeroDepthIsTransparentAfterTheSwitchOn)
{
    Subharmonics sub { 0.0f, 0.0f };
    const auto input = noise (8 * blockSize, 0.9f);
    auto output = input;
    sub.process (output.data(), blockSize);
    sub.set (0.7f, 0.0f);
    sub.process (output.data() + blockSize, (int) output.size() - blockSize);

    // Only from the third block on: the block in which the stage switches on is left unchecked.
    for (size_t n = 2 * blockSize; n < input.size(); ++n)
        ASSERT_EQ (output[n], input[n]) << n;
}

TEST (SubharmonicsEffect, NeedsTwelveBytesOfScratchPerSample)
{
    Subharmonics sub { 0.5f, 0.5f };
    // Prepared again at 512 samples, the request must lie between 12 x 512 = 6144 and 6208 bytes.
    const auto bytes = sub.effect.prepareToPlay (sampleRate, 512);
    EXPECT_GE (bytes, 12u * 512u);
    EXPECT_LE (bytes, 12u * 512u + 64u);
}
} // namespace subharmonics_effect_test
