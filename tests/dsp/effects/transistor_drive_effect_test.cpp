#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/effects/transistor_drive_effect.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/dsp/effects/voice_effect_runner.h"
#include "tests/support/sound_measures.h"

namespace transistor_drive_effect_test
{
namespace measure = vamba::test::measure;
using vamba::test::setParameter;
using vamba::dsp::TransistorDriveEffect;
using vamba::dsp::TransistorDriveParams;
using vamba::test::VoiceEffectRunner;
using Stage = TransistorDriveEffect::ClippingStage;

TransistorDriveParams makeParams (float drive)
{
    return vamba::dsp::make_transistor_drive (chowdsp::StringLiteral { "tom_low_" }, chowdsp::StringLiteral { "tom low" }, drive);
}

constexpr float inputGain = 1.2697319f;

/** A stage that has rested on silence at its operating point. */
Stage settledStage (float fs)
{
    Stage stage;
    stage.prepare (fs);
    stage.clear();
    for (int n = 0; n < 20000; ++n)
        stage.processSample (0.0f);
    return stage;
}

TEST (TransistorDriveEffect, NamesItselfAndOffersOnlyItsKnob)
{
    auto params = makeParams (0.1f);
    TransistorDriveEffect effect { params };

    EXPECT_EQ (effect.getName(), "Transistor Drive");
    const auto knobs = effect.getParams();
    ASSERT_EQ (knobs.size(), 1u);
    EXPECT_EQ (knobs[0], params.amount.get());
    EXPECT_TRUE (effect.getTweakParams().empty());
    EXPECT_EQ (params.gain, inputGain);
}

TEST (TransistorDriveEffect, ReportsItsSwitchingBlocksWholeNeed)
{
    struct Case
    {
        int blockSize;
        size_t bytes;
    };
    // Dry copy, one smoother's gains and the cross-fade's copy: three aligned sample buffers.
    constexpr Case cases[] = { { 1, 48 }, { 5, 96 }, { 64, 768 }, { 480, 5760 } };
    for (auto [blockSize, bytes] : cases)
    {
        auto params = makeParams (0.1f);
        TransistorDriveEffect effect { params };
        EXPECT_EQ (effect.prepareToPlay (48000.0, blockSize), bytes) << blockSize;
    }
}

TEST (TransistorDriveEffect, MixesAtEqualPowerOnTheSquaredDrive)
{
    struct Case
    {
        float drive, dry, wet;
    };
    // m = d^2: dry sin ((1 - m) pi/2), wet sin (m pi/2).
    constexpr Case cases[] = { { 0.0f, 1.0f, 0.0f }, { 0.5f, 0.9238795f, 0.3826834f }, { 1.0f, 0.0f, 1.0f } };
    for (auto [drive, dry, wet] : cases)
    {
        EXPECT_NEAR (TransistorDriveEffect::dryGain (drive), dry, 1.0e-7f) << drive;
        EXPECT_NEAR (TransistorDriveEffect::wetGain (drive), wet, 1.0e-7f) << drive;
    }
}

TEST (TransistorDriveEffect, PassesTheBlockBitForBitAtZeroDrive)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        auto params = makeParams (0.0f);
        TransistorDriveEffect effect { params };
        VoiceEffectRunner runner { effect, sampleRate, 480 };

        const auto input = vamba::test::noise_and_impulses (4800, 1000);
        auto output = input;
        runner.process (output);
        EXPECT_EQ (output, input) << sampleRate;
    }
}

TEST (TransistorDriveEffect, SwitchesInAndOutOverOneBlock)
{
    constexpr int blockSize = 256;
    auto params = makeParams (0.0f);
    TransistorDriveEffect effect { params };
    VoiceEffectRunner runner { effect, 48000.0, blockSize };
    const auto input = vamba::test::noise_and_impulses (blockSize * 8, 300);
    auto output = input;
    const auto block = [&] (int b) { return std::span { output }.subspan ((size_t) (b * blockSize), blockSize); };

    // Switching on: the first sample is still the dry one, the block's end is driven.
    setParameter (*params.amount, 1.0f);
    runner.processBlock (block (0));
    EXPECT_EQ (output[0], input[0]);
    EXPECT_NE (output[blockSize - 1], input[blockSize - 1]);
    for (int b = 1; b < 6; ++b)
        runner.processBlock (block (b));

    // Switching off: one block fades back to dry, from then on the voice passes untouched.
    setParameter (*params.amount, 0.0f);
    runner.processBlock (block (6));
    EXPECT_NE (output[6 * blockSize], input[6 * blockSize]);
    EXPECT_NEAR (output[7 * blockSize - 1], input[7 * blockSize - 1], 0.02f);
    runner.processBlock (block (7));
    EXPECT_TRUE (std::equal (output.begin() + 7 * blockSize, output.end(), input.begin() + 7 * blockSize));
}

TEST (TransistorDriveEffect, ClearedStageClimbsToItsOperatingPoint)
{
    Stage stage;
    stage.prepare (48000.0f);
    stage.clear();

    float afterTwoHundred = 0.0f;
    for (int n = 0; n < 5000; ++n)
    {
        const auto v = stage.processSample (0.0f);
        if (n == 199)
            afterTwoHundred = v;
    }
    EXPECT_NEAR (stage.v_out, 0.659f, 0.001f);
    EXPECT_NEAR (afterTwoHundred, stage.v_out, 0.01f);
}

TEST (TransistorDriveEffect, StagePassesSmallSignalsAndLimitsLargeOnes)
{
    constexpr float fs = 48000.0f;
    struct Case
    {
        float amplitude;
        float low1, high1; // first stage's output range
        float low2, high2; // second stage's output range
        float tolerance;
    };
    const Case cases[] = {
        { 0.001f, 0.656f, 0.662f, 0.0f, 0.0f, 0.001f },
        { 1.0f, 0.45f, 0.97f, 0.52f, 0.87f, 0.03f },
    };

    for (const auto& c : cases)
    {
        auto first = settledStage (fs);
        auto second = settledStage (fs);
        const auto x = vamba::test::sine (48000, 1000.0, fs, c.amplitude * inputGain);

        float lo1 = 10.0f, hi1 = -10.0f, lo2 = 10.0f, hi2 = -10.0f;
        for (size_t n = 0; n < x.size(); ++n)
        {
            const auto y1 = first.processSample (x[n]);
            const auto y2 = second.processSample (y1);
            if (n < 24000) // let the coupling networks settle on the new signal
                continue;
            lo1 = std::min (lo1, y1), hi1 = std::max (hi1, y1);
            lo2 = std::min (lo2, y2), hi2 = std::max (hi2, y2);
        }

        EXPECT_NEAR (lo1, c.low1, c.tolerance) << c.amplitude;
        EXPECT_NEAR (hi1, c.high1, c.tolerance) << c.amplitude;
        if (c.amplitude >= 1.0f)
        {
            EXPECT_NEAR (lo2, c.low2, c.tolerance);
            EXPECT_NEAR (hi2, c.high2, c.tolerance);
        }
    }
}

TEST (TransistorDriveEffect, StartsFromItsSettledStateWithoutATransient)
{
    auto params = makeParams (1.0f);
    TransistorDriveEffect effect { params };
    VoiceEffectRunner runner { effect, 48000.0, 480 };

    std::vector<float> silence (4800, 0.0f);
    runner.process (silence);
    const auto afterPrepare = measure::peak (silence);

    auto noise = vamba::test::noise_and_impulses (4800, 1000);
    runner.process (noise);
    effect.reset();
    std::fill (silence.begin(), silence.end(), 0.0f);
    runner.process (silence);
    const auto afterReset = measure::peak (silence);

    // A cleared pair of stages on the same silence swings by tenths of a volt.
    auto first = Stage {}, second = Stage {};
    first.prepare (48000.0f), second.prepare (48000.0f);
    first.clear(), second.clear();
    float clearedSwing = 0.0f;
    for (int n = 0; n < 4800; ++n)
        clearedSwing = std::max (clearedSwing, std::abs (second.processSample (first.processSample (0.0f)) - 0.659f));

    EXPECT_LT (afterPrepare, 1.0e-3f);
    EXPECT_LT (afterReset, 1.0e-3f);
    EXPECT_GT (clearedSwing, 0.1f);
}

TEST (TransistorDriveEffect, SilenceAfterAResetStaysSilentAtEveryRate)
{
    // The second stage's coupling network (14.47 Hz) and the DC blocker (16 Hz) take a few hundred
    // milliseconds to settle on the first stage's operating point. A reset to a state recorded
    // before that hands the rest of the climb on as a step, which a voice's later stages turn into
    // a thump just before its next hit; nor may the blocker leave a standing offset of its own.
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (float drive : { 0.3f, 0.6f, 1.0f })
        {
            auto params = makeParams (drive);
            TransistorDriveEffect effect { params };
            VoiceEffectRunner runner { effect, sampleRate, 480 };

            auto noise = vamba::test::noise_and_impulses (4800, 1000);
            runner.process (noise);
            effect.reset();
            std::vector<float> silence ((size_t) (0.2 * sampleRate), 0.0f);
            runner.process (silence);
            EXPECT_LT (measure::peak (silence), 1.0e-5f) << sampleRate << " Hz, drive " << drive;
        }
    }
}

TEST (TransistorDriveEffect, LeavesTheVoiceAsItIsWhenTheScratchArenaHasNoRoom)
{
    auto params = makeParams (1.0f);
    TransistorDriveEffect effect { params };
    effect.prepareToPlay (48000.0, 256);

    const auto input = vamba::test::noise_and_impulses (256, 100);
    auto output = input;
    chowdsp::ArenaAllocator<std::vector<std::byte>> empty { 0 };
    effect.processBlock (chowdsp::BufferView<float> { output.data(), 256 }, vamba::dsp::VoiceEffect::ScratchArena { empty });
    EXPECT_EQ (output, input);
}
} // namespace transistor_drive_effect_test
