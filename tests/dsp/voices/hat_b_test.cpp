#include "dsp/voices/hat_b.h"

#include "testing/hat_voice_rig.h"
#include "tests/dsp/voices/voice_checks.h"
#include "testing/test_voice.h"
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace vamba;
using HatB = dsp::HatVoiceB<dsp::HatMode::Closed>;
using HatOp = dsp::HatVoiceB<dsp::HatMode::Open>;
using HatBSetup = test::HatVoiceSetup<dsp::HatBParams<dsp::HatMode::Closed>, HatB>;
using HatOpSetup = test::HatVoiceSetup<dsp::HatBParams<dsp::HatMode::Open>, HatOp>;

std::vector<std::string> idsOf (const dsp::DrumVoice::VoiceParameters& params)
{
    std::vector<std::string> ids;
    for (auto* p : params)
        ids.push_back (p == nullptr ? "" : p->paramID.toStdString());
    return ids;
}

struct GroupRow
{
    const char* name;
    std::vector<std::string> ids;
};

void expectGroups (const dsp::DrumVoice::TweakGroups& groups, const std::vector<GroupRow>& expected)
{
    ASSERT_EQ (groups.size(), expected.size());
    for (size_t g = 0; g < expected.size(); ++g)
    {
        EXPECT_EQ (groups[g].name, expected[g].name);
        std::vector<std::string> ids;
        for (auto* p : groups[g].params)
            ids.push_back (p->paramID.toStdString());
        EXPECT_EQ (ids, expected[g].ids) << expected[g].name;
    }
}
} // namespace

TEST (HatB, NamesHumaniserTargetsAndCalibrationGroups)
{
    HatBSetup closed;
    EXPECT_EQ (closed.voice.getName(), "hat b");
    EXPECT_EQ (idsOf (closed.voice.getVoiceParameters()),
               (std::vector<std::string> { "hat_b_brightness", "hat_b_pitch", "hat_b_decay", "hat_b_fm_depth", "hat_b_lo_cut" }));
    expectGroups (closed.voice.getVoiceTweakParameters(),
                  { { "metal", { "hat_b_metal_osc0", "hat_b_metal_osc1", "hat_b_metal_osc2", "hat_b_metal_osc3" } },
                    { "pulse", { "hat_b_pulse_width", "hat_b_pulse_attack" } },
                    { "resonator", { "hat_b_res_rmult", "hat_b_res_rfb" } } });

    HatOpSetup open;
    EXPECT_EQ (open.voice.getName(), "hat op");
    EXPECT_EQ (idsOf (open.voice.getVoiceParameters()),
               (std::vector<std::string> { "hat_open_brightness", "hat_open_pitch", "hat_open_decay", "hat_open_attack", "hat_open_lo_cut" }));
    expectGroups (open.voice.getVoiceTweakParameters(),
                  { { "metal", { "hat_open_metal_osc0", "hat_open_metal_osc1", "hat_open_metal_osc2", "hat_open_metal_osc3" } },
                    { "pulse", { "hat_open_pulse_width", "hat_open_pulse_attack" } },
                    { "resonator", { "hat_open_res_rmult", "hat_open_res_rfb" } },
                    { "balance", { "hat_open_fm_depth", "hat_open_bal_extra_noise", "hat_open_bal_cutoff" } } });
}

template <typename Setup>
void expectSoundsThenSilent (const char* name, double maxSeconds)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        Setup hat;
        hat.rig.prepare (fs, 256);
        const auto report = test::hitAndListen (hat.rig, fs, 256, maxSeconds);
        test::voice_checks::writeRenderIfAsked (std::string (name) + "_" + std::to_string ((int) fs) + ".wav", report.samples, fs);

        EXPECT_TRUE (report.allFinite) << name << " " << fs;
        EXPECT_GT (report.peak, 0.01f) << name << " " << fs;
        EXPECT_LT (report.peak, 10.0f) << name << " " << fs;
        EXPECT_GE (report.soundingSamples, hat.voice.holdSamples) << name << " " << fs;
        EXPECT_TRUE (report.fellSilent) << name << " " << fs;
        EXPECT_FALSE (hat.rig.active()) << name << " " << fs;
    }
}

TEST (HatB, ClosedHatSoundsForItsHoldThenFallsSilentAtEveryRate)
{
    expectSoundsThenSilent<HatBSetup> ("hat_b", 3.0);
}

TEST (HatB, OpenHatSoundsForItsHoldThenFallsSilentAtEveryRate)
{
    expectSoundsThenSilent<HatOpSetup> ("hat_op", 8.0);
}

TEST (HatB, OpenHatRingsLongerThanTheClosedHat)
{
    HatBSetup closed;
    HatOpSetup open;
    closed.rig.prepare (48000.0, 256);
    open.rig.prepare (48000.0, 256);
    const auto closedHit = test::hitAndListen (closed.rig, 48000.0, 256, 8.0);
    const auto openHit = test::hitAndListen (open.rig, 48000.0, 256, 8.0);
    // 850 ms of release against 38 ms.
    EXPECT_GT (openHit.soundingSamples, 4 * closedHit.soundingSamples);
}

TEST (HatB, ExtremeSettingsStayFiniteAtLowRates)
{
    // At 32 kHz the open hat's 20 kHz low-pass and the 15 kHz low cut sit near or above 0.49 fs.
    HatOpSetup open;
    test::setParam (*open.params.bal_cutoff, 20000.0f);
    test::setParam (*open.params.lo_cut, 15000.0f);
    test::setParam (*open.params.brightness, 25000.0f);
    for (auto& osc : open.params.metal_osc)
        test::setParam (*osc, 4000.0f);
    test::setParam (*open.params.pitch, 1.0f);
    test::setParam (*open.params.fm_depth, 1.0f);
    open.rig.prepare (32000.0, 256);
    const auto report = test::hitAndListen (open.rig, 32000.0, 256, 8.0);
    EXPECT_TRUE (report.allFinite);
    EXPECT_LT (report.peak, 10.0f);
    EXPECT_TRUE (report.fellSilent);
}

TEST (HatB, OpenHatNoiseRepeatsAfterEachPreparationAndRunsOnThroughAReset)
{
    // The sequence the voice will draw next, read from a copy of its generator.
    const auto nextNoise = [] (const HatOp& voice)
    {
        auto copy = voice.getNoise();
        copy.setGain (1.0f);
        std::vector<float> samples (32);
        for (auto& x : samples)
            x = copy.processSample();
        return samples;
    };

    dsp::GaussianNoise seeded;
    seeded.setSeed (0x123456);
    std::vector<float> fromSeed (32);
    for (auto& x : fromSeed)
        x = seeded.processSample();

    HatOpSetup open;
    open.rig.prepare (48000.0, 256);
    EXPECT_EQ (nextNoise (open.voice), fromSeed);
    const auto firstHit = test::hitAndListen (open.rig, 48000.0, 256, 0.5);
    EXPECT_NE (nextNoise (open.voice), fromSeed);

    open.rig.prepare (48000.0, 256);
    EXPECT_EQ (nextNoise (open.voice), fromSeed);

    test::hitAndListen (open.rig, 48000.0, 256, 0.5);
    const auto beforeReset = nextNoise (open.voice);
    open.voice.reset (open.rig.arena());
    const auto afterReset = nextNoise (open.voice);
    EXPECT_NE (afterReset, fromSeed);
    EXPECT_NE (afterReset, beforeReset); // the reset's settling pre-roll drew noise of its own

    // Two fresh voices of one set play the same hit.
    HatOpSetup other;
    other.rig.prepare (48000.0, 256);
    EXPECT_EQ (test::hitAndListen (other.rig, 48000.0, 256, 0.5).samples, firstHit.samples);
}

TEST (HatB, OpenHatFadeLengthFollowsItsAttack)
{
    struct Case
    {
        double fs;
        float attack;
    };
    const Case cases[] = { { 48000.0, 0.1f }, { 44100.0, 0.5f }, { 96000.0, 1.0f }, { 48000.0, 0.0f } };
    for (auto [fs, attack] : cases)
    {
        HatOpSetup open;
        test::setParam (*open.params.attack, attack);
        open.rig.prepare (fs, 128);
        open.rig.render (128);
        const auto ms = open.params.attack_range.convertFrom0to1 (attack);
        EXPECT_NEAR (open.voice.getFader().getFadeLength(), (int) (ms * 0.001f * (float) fs), 1) << fs << " " << attack;
        EXPECT_EQ (open.voice.getFader().getRemaining(), 0);
    }

    // A hit starts the fade; silent blocks let it run out.
    HatOpSetup open;
    test::setParam (*open.params.attack, 1.0f); // 100 ms
    open.rig.prepare (48000.0, 128);
    open.rig.press();
    open.rig.render (128);
    EXPECT_NEAR (open.voice.getFader().getRemaining(), 4800 - 128, 1);
    EXPECT_LT (open.voice.getFader().getValue(), 0.03f);
}

TEST (HatB, ClosedHatIgnoresTheOpenHatsControls)
{
    HatBSetup plain;
    plain.rig.prepare (48000.0, 256);

    HatBSetup changed;
    test::setParam (*changed.params.attack, 1.0f);
    test::setParam (*changed.params.bal_extra_noise, 1.0f);
    test::setParam (*changed.params.bal_cutoff, 4000.0f);
    changed.rig.prepare (48000.0, 256);

    EXPECT_EQ (test::hitAndListen (changed.rig, 48000.0, 256, 0.4).samples, test::hitAndListen (plain.rig, 48000.0, 256, 0.4).samples);
}

TEST (HatB, PulseWidthGoesToTheTriggerEveryBlock)
{
    HatBSetup closed;
    HatOpSetup open;
    closed.rig.prepare (48000.0, 128);
    open.rig.prepare (48000.0, 128);
    test::setParam (*closed.params.pulse_width, 2.5f);
    test::setParam (*open.params.pulse_width, 1.5f);
    closed.rig.render (128);
    open.rig.render (128);
    EXPECT_NEAR (closed.voice.trigger->pulseLengthMs, 2.5, 1.0e-4);
    EXPECT_NEAR (open.voice.trigger->pulseLengthMs, 1.5, 1.0e-4);

    open.rig.press();
    test::setParam (*open.params.pulse_width, 3.0f);
    open.rig.render (128);
    EXPECT_NEAR (open.voice.trigger->pulseLengthMs, 3.0, 1.0e-4);
}

TEST (HatB, PreviewCopiesPlayLikeTheVoices)
{
    HatBSetup closed;
    HatOpSetup open;
    for (dsp::DrumVoice* voice : { static_cast<dsp::DrumVoice*> (&closed.voice), static_cast<dsp::DrumVoice*> (&open.voice) })
    {
        chowdsp::ChainedArenaAllocator copyArena { 1 << 16 };
        chowdsp::ArenaAllocator<std::vector<std::byte>> copyConstruction { test::voiceConstructionArenaBytes };
        auto* copy = voice->getWaveformVoice (copyArena, &copyConstruction);
        ASSERT_NE (copy, nullptr);
        EXPECT_EQ (copy->getName(), voice->getName());
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (copy) % 16, 0u);

        test::VoiceRig liveRig { *voice };
        test::VoiceRig copyRig { *copy };
        liveRig.prepare (48000.0, 256);
        copyRig.prepare (48000.0, 256);
        const auto live = test::hitAndListen (liveRig, 48000.0, 256, 0.3);
        const auto preview = test::hitAndListen (copyRig, 48000.0, 256, 0.3);
        EXPECT_EQ (live.samples, preview.samples) << voice->getName();
        std::destroy_at (copy);
    }
}

TEST (HatB, HitTrainsTakeNoHeap)
{
    HatBSetup closed;
    HatOpSetup open;
    closed.rig.prepare (48000.0, 512);
    open.rig.prepare (48000.0, 512);
    vamba::test::AllocationCounter counter;
    for (int block = 0; block < 300; ++block)
    {
        if (block % 12 == 0)
        {
            closed.rig.press (100);
            open.rig.press (100);
        }
        const auto n = block % 5 == 0 ? 97 : 512;
        closed.rig.render (n);
        open.rig.render (n);
    }
    closed.voice.reset (closed.rig.arena());
    open.voice.reset (open.rig.arena());
    EXPECT_EQ (counter.count(), 0u);
}
