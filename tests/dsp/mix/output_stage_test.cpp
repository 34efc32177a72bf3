#include <gtest/gtest.h>

#include "dsp/mix/output_stage.h"
#include "dsp/mix/silence_scan.h"
#include "dsp/kit/maths/fast_db.h"
#include "framework/param_holder.h"
#include "testing/effect_block_runner.h"
#include "testing/output_buses_processor.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

#include <cmath>
#include <limits>
#include <memory>

namespace output_stage_test
{
using namespace vamba::dsp;
using namespace vamba::test;

using vamba::test::sampleRate;
constexpr int blockSize = 480;

struct LevelCase
{
    float db;
    bool bypass;
    float expected;
};

TEST (MasterLevelGain, IsSilenceWhenBypassedOrAtTheFloor)
{
    const LevelCase cases[] = {
        { 0.0f, false, 1.0f },
        { 6.0f, false, fast_db_to_gain (6.0f) },
        { -24.9f, false, fast_db_to_gain (-24.9f) },
        { -25.0f, false, 0.0f },
        { 0.0f, true, 0.0f },
        { 6.0f, true, 0.0f },
    };
    for (auto [db, bypass, expected] : cases)
        EXPECT_EQ (master_level_gain (db, bypass, MixerParams::master_gain_floor_db), expected) << db << " " << bypass;
}

struct MeterFixture : ::testing::Test
{
    OutputMeter meter;
    Channels channels { Signal (blockSize, 0.0f), Signal (blockSize, 0.0f) };

    void run (float value, bool editorOpen)
    {
        for (auto& channel : channels)
            std::fill (channel.begin(), channel.end(), value);
        float* pointers[] = { channels[0].data(), channels[1].data() };
        meter.process ({ pointers, 2, blockSize }, editorOpen);
    }
};

TEST_F (MeterFixture, PublishesMinusHundredAfterPreparationAndFloorWithoutEditor)
{
    meter.prepare (sampleRate);
    EXPECT_EQ (meter.get_level_db(), -100.0f);
    run (1.0f, false);
    EXPECT_EQ (meter.get_level_db(), -60.0f);
}

TEST_F (MeterFixture, RisesWithinAMillisecondAndFallsWithTwentyMilliseconds)
{
    meter.prepare (sampleRate);
    run (0.0f, true);
    EXPECT_EQ (meter.get_level_db(), -60.0f);

    // Ten time constants of the 1 ms attack within the 10 ms block: full scale reads 0 dB.
    run (1.0f, true);
    EXPECT_NEAR (meter.get_level_db(), 0.0f, 0.01f);

    // Silence: the block's loudest envelope is its first sample, one release step below full scale.
    run (0.0f, true);
    EXPECT_NEAR (meter.get_level_db(), 0.0f, 0.01f);
    // The next block's loudest value is 481 release steps (about 10 ms) after full scale; the fast
    // logarithm reads within 0.05 dB.
    run (0.0f, true);
    EXPECT_NEAR (meter.get_level_db(), 20.0f * std::log10 (std::exp (-481.0f / 960.0f)), 0.06f);
}

/** The output stage on a processor with seventeen buses, "Bus 1" enabled. */
struct OutputStageFixture : ::testing::Test
{
    chowdsp::ParamHolder root;
    std::unique_ptr<MixerParams> params = std::make_unique<MixerParams> (&root);
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena { 1 << 20 };
    OutputStage stage { arena, *params };
    OutputBusesProcessor processor { num_output_buses };
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { 1 << 16 };
    std::array<uint32_t, num_output_buses> counts {};

    OutputStageFixture()
    {
        processor.enable_bus (1);
        stage.prepare (sampleRate, blockSize);
    }

    /** One block of 0.25 on every channel through the stage. */
    juce::AudioBuffer<float> block (bool editorOpen = false)
    {
        auto buffer = processor.make_buffer (blockSize);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, blockSize);
        stage.process (buffer, OutputBusLayout::of (processor), counts, editorOpen, chowdsp::ArenaAllocator<std::span<std::byte>> { scratch });
        EXPECT_EQ (scratch.get_bytes_used(), 0u);
        return buffer;
    }

    /** One block through `target` with `input` on both channels of "Main" (silence when empty)
        and nothing elsewhere. Returns "Main"'s left channel; `silent` tells what the stage said. */
    Signal main_block (OutputStage& target, const Signal& input, bool& silent)
    {
        auto buffer = processor.make_buffer (blockSize);
        for (int ch = 0; ch < 2 && ! input.empty(); ++ch)
            std::copy (input.begin(), input.end(), buffer.getWritePointer (ch));
        silent = target.process (buffer, OutputBusLayout::of (processor), counts, false, chowdsp::ArenaAllocator<std::span<std::byte>> { scratch });
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize };
    }

    /** Silent blocks through `stage` until it says "Main" rests; how many it took, or -1. */
    int blocks_until_rest()
    {
        bool silent = false;
        for (int b = 1; b <= 500; ++b)
            if (main_block (stage, {}, silent); silent)
                return b;
        return -1;
    }
};

TEST_F (OutputStageFixture, BypassFadesMainWithinFiftyMillisecondsWhileBusesPlay)
{
    counts[1] = 1;
    auto before = block();
    EXPECT_GT (before.getMagnitude (0, 0, blockSize), 0.2f);

    setParameter (*params->master_gain, 0.0f);
    params->bypass->setValueNotifyingHost (1.0f);
    // 50 ms at 48 kHz is five blocks of 480.
    for (int b = 0; b < 5; ++b)
    {
        auto buffer = block();
        EXPECT_GT (buffer.getMagnitude (2, 0, blockSize), 0.2f) << "bus 1, block " << b;
        EXPECT_GT (buffer.getMagnitude (0, 0, 1), 0.0f) << "main still fading in block " << b;
    }
    auto after = block();
    EXPECT_EQ (after.getMagnitude (0, 0, blockSize), 0.0f);
    EXPECT_EQ (after.getMagnitude (1, 0, blockSize), 0.0f);
    EXPECT_GT (after.getMagnitude (2, 0, blockSize), 0.2f);
    EXPECT_GT (after.getMagnitude (3, 0, blockSize), 0.2f);
}

TEST_F (OutputStageFixture, MasterLevelRampIsLinearOverFiftyMilliseconds)
{
    setParameter (*params->master_gain, 0.0f);
    block();
    const auto unity = block().getSample (0, blockSize / 2 - 1);
    params->bypass->setValueNotifyingHost (1.0f);
    // Half the ramp (1200 samples) is two and a half blocks: the gain there is one half.
    block();
    block();
    const auto mid = block();
    EXPECT_NEAR (mid.getSample (0, blockSize / 2 - 1), unity * 0.5f, 1.0e-3f);
    EXPECT_EQ (mid.getSample (0, blockSize / 2 - 1), mid.getSample (1, blockSize / 2 - 1));
}

TEST_F (OutputStageFixture, MasterGainAtItsFloorIsExactSilence)
{
    setParameter (*params->master_gain, -25.0f);
    for (int b = 0; b < 6; ++b)
        block();
    auto buffer = block();
    EXPECT_EQ (buffer.getMagnitude (0, 0, blockSize), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (1, 0, blockSize), 0.0f);
}

TEST_F (OutputStageFixture, BusWithoutVoiceIsLeftAsItIs)
{
    counts[1] = 0;
    auto buffer = block();
    for (int n = 0; n < blockSize; ++n)
        ASSERT_EQ (buffer.getSample (2, n), 0.25f);
}

TEST_F (OutputStageFixture, MeterFollowsMainOnlyWhileAnEditorIsOpen)
{
    EXPECT_EQ (stage.get_output_level_db(), -100.0f);
    block (false);
    EXPECT_EQ (stage.get_output_level_db(), -60.0f);
    block (true);
    EXPECT_GT (stage.get_output_level_db(), -60.0f);
    EXPECT_LE (stage.get_output_level_db(), 0.0f);
}

TEST (OutputBusLayout, FollowsTheProcessorsEnabledBuses)
{
    OutputBusesProcessor one { 1 };
    const auto single = OutputBusLayout::of (one);
    EXPECT_EQ (single.bus_count, 1);
    EXPECT_EQ (single.num_channels[0], 2);

    OutputBusesProcessor all { num_output_buses };
    all.enable_bus (3);
    all.enable_bus (16);
    const auto layout = OutputBusLayout::of (all);
    EXPECT_EQ (layout.bus_count, 17);
    EXPECT_EQ (layout.num_channels[1], 0);
    EXPECT_EQ (layout.first_channel[3], 2);
    EXPECT_EQ (layout.num_channels[3], 2);
    EXPECT_EQ (layout.first_channel[16], 4);

    auto buffer = all.make_buffer (8);
    EXPECT_EQ (buffer.getNumChannels(), 6);
    EXPECT_EQ (layout.channels (buffer, 2).getNumChannels(), 0);
    EXPECT_EQ (layout.channels (buffer, 16).getWritePointer (0), buffer.getWritePointer (4));
}
TEST_F (OutputStageFixture, SilentMainRestsAndWakesAsAFreshChainWould)
{
    // Loud noise leaves state in the filter, the limiter's follower and the clipper.
    setParameter (*params->master_effects.filter.hpf_freq_hz, 200.0f);
    bool silent = true;
    main_block (stage, noise (blockSize, 2.0f, 7u), silent);
    EXPECT_FALSE (silent);

    // The limiter's follower, at most 2 x 1.585 (the default +4 dB drive), has to fall below the
    // rest level first: with the default 100 ms release that takes 0.1 s x ln (3.17 / 1e-4),
    // about 1.04 s or 104 blocks of 480.
    const auto blocks = blocks_until_rest();
    ASSERT_GT (blocks, 1);
    EXPECT_LE (blocks, 110);
    for (int b = 0; b < 3; ++b)
    {
        const auto out = main_block (stage, {}, silent);
        EXPECT_TRUE (silent) << "stays at rest";
        EXPECT_EQ (measure::peak (out), 0.0f);
    }

    chowdsp::ArenaAllocator<std::vector<std::byte>> freshArena { 1 << 20 };
    OutputStage fresh { freshArena, *params };
    fresh.prepare (sampleRate, blockSize);

    const auto input = noise (blockSize, 0.5f, 8u);
    bool freshSilent = true;
    EXPECT_EQ (main_block (stage, input, silent), main_block (fresh, input, freshSilent));
    EXPECT_FALSE (silent);
}

TEST_F (OutputStageFixture, GlidesMoveOnWhileMainRests)
{
    ASSERT_GT (blocks_until_rest(), 0);

    // Knobs turned while "Main" rests glide as if it ran: after their 50 ms (five blocks of 480)
    // a sound meets them at their new places, as a stage prepared there would.
    setParameter (*params->master_effects.clipper.gain, -6.0f);
    setParameter (*params->master_effects.limiter.drive, 6.0f);
    setParameter (*params->master_gain, -6.0f);
    bool silent = false;
    for (int b = 0; b < 5; ++b)
    {
        main_block (stage, {}, silent);
        EXPECT_TRUE (silent);
    }

    chowdsp::ArenaAllocator<std::vector<std::byte>> freshArena { 1 << 20 };
    OutputStage fresh { freshArena, *params };
    fresh.prepare (sampleRate, blockSize);

    const auto input = sine (blockSize, 300.0, sampleRate, 0.8f);
    bool freshSilent = true;
    EXPECT_EQ (main_block (stage, input, silent), main_block (fresh, input, freshSilent));
}

TEST (IsSilent, TakesOnlyZerosOfEitherSignForSilence)
{
    struct Case
    {
        float value;
        bool silent;
    };
    const Case cases[] = {
        { 0.0f, true },
        { -0.0f, true },
        { 1.0e-30f, false },
        { -1.0e-40f, false }, // subnormal
        { std::numeric_limits<float>::quiet_NaN(), false },
        { -std::numeric_limits<float>::infinity(), false },
    };
    for (const auto [value, silent] : cases)
    {
        // Early, in the middle and in the tail past the last whole group of sixty-four.
        for (const int at : { 0, 100, 130 })
        {
            Signal left (131, 0.0f), right (131, 0.0f);
            right[(size_t) at] = value;
            float* channels[] { left.data(), right.data() };
            EXPECT_EQ (is_silent (chowdsp::BufferView<float> { channels, 2, 131 }), silent) << value << " at " << at;
        }
    }
}
} // namespace output_stage_test
