#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/voices/snare_a.h"
#include "tests/dsp/voices/snare_clap_voice_checks.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"

namespace
{
using namespace vamba;
using test::setParam;

struct SnareATest : ::testing::Test
{
    SnareATest()
    {
        voice.voiceIndex = Voice::Snare_A;
        voice.trigger->midiEnabled = true;
    }

    /** Runs the core alone over `block` (pulses in, voice out), as the repitch frame does. */
    void renderCore (std::vector<float>& block)
    {
        chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { voice.scratchBytes + 64 };
        dsp::DrumVoice::ScratchArena arena { scratch };
        voice.blockArena = &arena;
        voice.processVoiceRepitched (chowdsp::BufferView<float> { block.data(), (int) block.size() });
        voice.blockArena = nullptr;
    }

    chowdsp::ParamHolder root;
    dsp::SnareAParams params { &root };
    chowdsp::ArenaAllocator<std::vector<std::byte>> constructionArena { test::voiceConstructionArenaBytes };
    dsp::SnareVoiceA voice { params, &constructionArena };
    test::VoiceRig rig { voice };
};

TEST_F (SnareATest, NameHumanisedParametersAndCalibrationGroups)
{
    EXPECT_EQ (voice.getName(), "snare a");
    test::snare_clap::expectHumanisedParameters (
        voice, { "snare_a_snare_size", "snare_a_repitch_repitch", "snare_a_snare_decay01", "snare_a_noise_decay", "snare_a_noise_level" });
    test::snare_clap::expectVoiceGroups (
        voice,
        { { "noise", { "snare_a_noise_cutoff", "snare_a_noise_sizzle", "snare_a_noise_attack", "snare_a_noise_q" } },
          { "low modes", { "snare_a_modes01_range", "snare_a_modes01_m1mult", "snare_a_modes01_pitch", "snare_a_modes01_pitchspeed" } },
          { "high modes", { "snare_a_exmodes_f0", "snare_a_exmodes_f1", "snare_a_exmodes_decay", "snare_a_exmodes_level" } } });
    test::snare_clap::expectSnareClapChainGroups (voice);
}

TEST_F (SnareATest, PadPressAtVelocity64HasSnareAsHeight)
{
    rig.prepare (48000.0, 512);
    const auto [height, length] = test::snare_clap::padPulse (voice);
    EXPECT_NEAR (height, 0.6270f, 1.0e-4f) << "floor sqrt 0.25 raised by (64/127)^2";
    EXPECT_EQ (length, 48);
}

TEST_F (SnareATest, ScratchNeedCoversModesNoiseAndTheBlock)
{
    // Internal blocks of up to ceil (1.6500001 x 512) = 845 samples, 848 when padded to four:
    // the low modes, the high modes or the noise's level ramp, and the noise, 4 bytes a sample each.
    const auto need = rig.prepare (48000.0, 512);
    EXPECT_EQ (voice.scratchBytes, 3u * 4u * 848u);
    EXPECT_GE (need, voice.scratchBytes + 4u * 512u);
}

TEST_F (SnareATest, BodyAndOvertoneFollowSizeRangeAndRatio)
{
    struct Case
    {
        float size, range, ratio, body;
    };
    constexpr Case cases[] = {
        { 0.7f, 250.0f, 1.95f, 174.84f }, // the defaults: 150 x (250 / 150)^0.3
        { 1.0f, 300.0f, 1.95f, 150.0f },
        { 0.0f, 300.0f, 1.95f, 300.0f },
        { 0.0f, 200.0f, 3.0f, 200.0f },
    };
    rig.prepare (48000.0, 256);
    for (auto [size, range, ratio, body] : cases)
    {
        setParam (*params.snare_size, size);
        setParam (*params.modes01_range, range);
        setParam (*params.modes01_m1mult, ratio);
        std::vector<float> block (256, 0.0f);
        renderCore (block);
        EXPECT_NEAR (voice.getBodyMode().frequency, body, 0.01f) << size << " " << range;
        EXPECT_NEAR (voice.getOvertoneMode().frequency, ratio * body, 0.02f) << size << " " << range;
    }
    EXPECT_NEAR (1.95f * 174.84f, 340.94f, 0.01f);
}

TEST_F (SnareATest, OnePulseLiftsThePitchEnvelope)
{
    rig.prepare (48000.0, 256);
    std::vector<float> block (48, 1.0f); // 1 ms of height 1 at repitch factor 1
    renderCore (block);
    EXPECT_NEAR (voice.getPitchEnvelope(), 0.2212f, 0.0005f) << "1 - exp (-48 / 192)";
    EXPECT_NEAR (voice.getBodyMode().frequency / 174.84f, 3.876f, 0.01f);
}

TEST_F (SnareATest, CoreOutputStaysInsideTheClip)
{
    setParam (*params.noise_level, 6.0f);
    setParam (*params.exmodes_level, 12.0f);
    rig.prepare (48000.0, 512);
    float peak = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        std::vector<float> block (512, b < 4 ? 1.0f : 0.0f);
        renderCore (block);
        for (auto x : block)
            peak = std::max (peak, std::abs (x));
    }
    EXPECT_GT (peak, 0.5f);
    EXPECT_LT (peak, 1.0005f) << "the clip's vector estimate may pass 1 by a few parts in 10^4";
}

TEST_F (SnareATest, WithoutPulsesTheNoiseFloorDecaysAway)
{
    rig.prepare (48000.0, 480);
    voice.resetVoice();
    float first = 0.0f, last = 0.0f;
    for (int b = 0; b < 100; ++b)
    {
        std::vector<float> block (480, 0.0f);
        renderCore (block);
        const auto peak = std::abs (*std::max_element (block.begin(), block.end(), [] (float a, float c) { return std::abs (a) < std::abs (c); }));
        if (b == 0)
            first = peak;
        last = peak;
    }
    EXPECT_GT (first, 0.0f) << "the floor's step at the start";
    EXPECT_LT (last, 1.0e-5f);
}

TEST_F (SnareATest, NoiseCutoffAboveNyquistStaysStable)
{
    setParam (*params.noise_cutoff, 20000.0f);
    for (const auto rate : { 32000.0, 44100.0 })
    {
        const auto life = test::snare_clap::renderOneHit (rig, rate, 256, false);
        EXPECT_TRUE (life.finite) << rate;
        EXPECT_LT (life.peak, 1.0005f) << rate;
    }
}

TEST_F (SnareATest, PitchSnapDoesNotTouchSnareA)
{
    dsp::SnareVoiceA snapped { params, &constructionArena };
    snapped.voiceIndex = Voice::Snare_A;
    snapped.pitchSnap = true;
    test::VoiceRig snappedRig { snapped };

    const auto plain = test::snare_clap::renderOneHit (rig, 48000.0, 512, false).samples;
    const auto withSnap = test::snare_clap::renderOneHit (snappedRig, 48000.0, 512, false).samples;
    EXPECT_EQ (plain, withSnap);
}

TEST_F (SnareATest, QueueStaysSteadyAtTheDefaultRepitch)
{
    rig.prepare (48000.0, 512);
    EXPECT_NEAR (voice.repitchFactor, std::pow (1.5f, 0.23f), 1.0e-6f);
    voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };

    int lowest = 128, highest = 0, soundingBlocks = 0;
    for (int b = 0; b < 3000; ++b)
    {
        if (b % 12 == 0) // a hit about every 125 ms keeps the voice sounding
            rig.press();
        soundingBlocks += rig.render (512).first ? 1 : 0;
        lowest = std::min (lowest, voice.queueCount);
        highest = std::max (highest, voice.queueCount);
    }
    EXPECT_EQ (soundingBlocks, 3000);
    EXPECT_GE (lowest, 12);
    EXPECT_LE (highest, 20);
}

TEST_F (SnareATest, HitSoundsForItsHoldThenFallsSilentAtEveryRate)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto wet : { false, true })
        {
            const auto life = test::snare_clap::renderOneHit (rig, rate, 512, wet);
            EXPECT_TRUE (life.finite) << rate;
            EXPECT_GE (life.soundingSamples, (int) (rate * 0.25)) << rate;
            EXPECT_LE (life.soundingSamples, (int) (rate * 2.0)) << rate;
            EXPECT_TRUE (life.silentAfterwards) << rate;
            EXPECT_GT (life.peak, 0.1f) << rate;
            EXPECT_LE (life.peak, wet ? 8.0f : 1.0005f) << rate << (wet ? " wet" : " dry");
        }
    }
}

TEST_F (SnareATest, WaveformCopyIsASnareOfItsOwn)
{
    chowdsp::ChainedArenaAllocator voiceArena { 65536 };
    chowdsp::ArenaAllocator<std::vector<std::byte>> copyArena { test::voiceConstructionArenaBytes };
    auto* copy = voice.getWaveformVoice (voiceArena, &copyArena);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getName(), "snare a");
    test::VoiceRig copyRig { *copy };
    EXPECT_GT (test::snare_clap::renderOneHit (copyRig, 48000.0, 480, false).peak, 0.1f);
    std::destroy_at (copy);
}

TEST_F (SnareATest, BlocksTakeNoHeapMemory)
{
    test::snare_clap::expectNoHeapMemoryOverHitTrain (rig, 60 + (int) Voice::Snare_A);
}

TEST_F (SnareATest, RendersForListeningWhenAsked)
{
    test::snare_clap::writeRenderIfAsked ("snare_a.wav", test::snare_clap::renderHits (rig, 4, 0.25, 1.5), 48000.0);
}
} // namespace
