#include "dsp/voices/hat_a.h"

#include "testing/hat_voice_rig.h"
#include "tests/dsp/voices/voice_checks.h"
#include "testing/test_voice.h"
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace vamba;
using HatA = dsp::HatVoiceA<dsp::HatMode::Closed>;
using HatASetup = test::HatVoiceSetup<dsp::HatAParams<dsp::HatMode::Closed>, HatA>;

std::vector<std::string> idsOf (const dsp::DrumVoice::VoiceParameters& params)
{
    std::vector<std::string> ids;
    for (auto* p : params)
        ids.push_back (p == nullptr ? "" : p->paramID.toStdString());
    return ids;
}
} // namespace

TEST (HatA, NameHumaniserTargetsAndCalibrationGroup)
{
    HatASetup hat;
    EXPECT_EQ (hat.voice.getName(), "hat a");
    EXPECT_EQ (idsOf (hat.voice.getVoiceParameters()),
               (std::vector<std::string> { "hat_a_brightness", "hat_a_pitch", "hat_a_decay", "hat_a_tone", "hat_a_lo_cut" }));

    const auto groups = hat.voice.getVoiceTweakParameters();
    ASSERT_EQ (groups.size(), 1u);
    EXPECT_EQ (groups[0].name, "resonator");
    ASSERT_EQ (groups[0].params.size(), 2u);
    EXPECT_EQ (groups[0].params[0]->paramID, "hat_a_res_rmult");
    EXPECT_EQ (groups[0].params[1]->paramID, "hat_a_res_rfb");
}

TEST (HatA, SquareFrequenciesFollowToneAndPitch)
{
    struct Case
    {
        float tone, pitch;
        float expected[8];
    };
    const Case cases[] = {
        // tone 0, pitch 0: six squares times 6^0.5, bank B's last lanes at the 10 Hz floor
        { 0.0f, 0.0f, { 598.7f, 746.1f, 892.8f, 1009.4f, 1059.2f, 1479.7f, 10.0f, 10.0f } },
        // pitch -1 multiplies by 1, pitch 1 by 6
        { 0.0f, -1.0f, { 244.4f, 304.6f, 364.5f, 412.1f, 432.4f, 604.1f, 10.0f, 10.0f } },
        { 0.0f, 1.0f, { 1466.4f, 1827.6f, 2187.0f, 2472.6f, 2594.4f, 3624.6f, 10.0f, 10.0f } },
        // tone 1: t = 8; bank A's first lane falls below zero and sits at the floor
        { 1.0f, -1.0f, { 10.0f, 303.0f, 403.7f, 1293.7f, 1296.4f, 2171.3f, 10.0f, 10.0f } },
    };
    for (const auto& c : cases)
    {
        const auto [a, b] = HatA::bankFrequencies (c.tone, c.pitch);
        for (size_t lane = 0; lane < 4; ++lane)
        {
            EXPECT_NEAR (a.get (lane), c.expected[lane], 0.05f + 1.0e-4f * c.expected[lane]) << c.tone << " " << c.pitch << " A" << lane;
            EXPECT_NEAR (b.get (lane), c.expected[4 + lane], 0.05f + 1.0e-4f * c.expected[4 + lane]) << c.tone << " " << c.pitch << " B" << lane;
        }
    }

    // From tone 0.0848 up bank A's first lane is at the floor whatever the pitch.
    EXPECT_EQ (HatA::bankFrequencies (0.09f, 1.0f)[0].get (0), 10.0f);
    EXPECT_GT (HatA::bankFrequencies (0.05f, -1.0f)[0].get (0), 10.0f);
}

TEST (HatA, SoundsForItsHoldThenFallsSilentAtEveryRate)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        HatASetup hat;
        hat.rig.prepare (fs, 256);
        const auto report = test::hitAndListen (hat.rig, fs, 256, 3.0);
        test::voice_checks::writeRenderIfAsked ("hat_a_" + std::to_string ((int) fs) + ".wav", report.samples, fs);

        EXPECT_TRUE (report.allFinite) << fs;
        EXPECT_GT (report.peak, 0.01f) << fs;
        EXPECT_LT (report.peak, 10.0f) << fs;
        EXPECT_GE (report.soundingSamples, hat.voice.holdSamples) << fs;
        EXPECT_TRUE (report.fellSilent) << fs;
        EXPECT_FALSE (hat.rig.active()) << fs;
    }
}

TEST (HatA, PulseWidthGoesToTheTriggerEveryBlock)
{
    HatASetup hat;
    hat.rig.prepare (48000.0, 128);
    test::setParam (*hat.params.pulse_width, 3.5f);
    hat.rig.render (128);
    EXPECT_NEAR (hat.voice.trigger->pulseLengthMs, 3.5, 1.0e-4);
    // The trigger turns the width into samples when its next block starts: trunc (3.5 ms x 48 kHz),
    // one less where the value reads back a hair under 3.5.
    hat.rig.render (128);
    EXPECT_NEAR (hat.voice.trigger->pulseLength, 168, 1);

    test::setParam (*hat.params.pulse_width, 0.5f);
    hat.rig.press();
    hat.rig.render (128);
    EXPECT_NEAR (hat.voice.trigger->pulseLengthMs, 0.5, 1.0e-4);
}

TEST (HatA, PreviewCopyPlaysLikeTheVoice)
{
    HatASetup hat;
    chowdsp::ChainedArenaAllocator copyArena { 1 << 16 };
    chowdsp::ArenaAllocator<std::vector<std::byte>> copyConstruction { test::voiceConstructionArenaBytes };
    auto* copy = hat.voice.getWaveformVoice (copyArena, &copyConstruction);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getName(), "hat a");
    EXPECT_NE (copy, &hat.voice);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (copy) % 16, 0u);

    test::VoiceRig copyRig { *copy };
    hat.rig.prepare (48000.0, 256);
    copyRig.prepare (48000.0, 256);
    const auto live = test::hitAndListen (hat.rig, 48000.0, 256, 0.3);
    const auto preview = test::hitAndListen (copyRig, 48000.0, 256, 0.3);
    EXPECT_EQ (live.samples, preview.samples);
    std::destroy_at (copy);
}

TEST (HatA, HitTrainTakesNoHeap)
{
    HatASetup hat;
    hat.rig.prepare (48000.0, 512);
    vamba::test::AllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        if (block % 12 == 0)
            hat.rig.press (100);
        hat.rig.render (block % 5 == 0 ? 97 : 512);
    }
    hat.voice.reset (hat.rig.arena());
    EXPECT_EQ (counter.count(), 0u);
}
