/*
 * Exercises the closed and open forms of hat voice B through a test rig that sets parameters,
 * prepares at a sample rate and block size, presses and renders blocks. Checks then read the
 * voice's trigger, fader and noise generator directly, or a report from one listened hit. Each
 * test builds its own fresh setups, so nothing carries between tests. Prepare comes before any
 * render or press.
 */
#include "dsp/voices/hat_b.h"

#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/voice_checks.h"

#include <gtest/gtest.h>

#include <vector>

namespace hat_b_test
{
using namespace vamba;
using HatB = dsp::HatVoiceB<dsp::HatMode::Closed>;
using HatOp = dsp::HatVoiceB<dsp::HatMode::Open>;
namespace checks = test::voice_checks;
using HatBSetup = test::VoiceUnderTest<HatB, dsp::HatBParams<dsp::HatMode::Closed>>;
using HatOpSetup = test::VoiceUnderTest<HatOp, dsp::HatBParams<dsp::HatMode::Open>>;

TEST (HatB, OpenHatRingsLongerThanTheClosedHat)
{
    HatBSetup closed;
    HatOpSetup open;
    closed.rig.prepare (48000.0, 256);
    open.rig.prepare (48000.0, 256);
    // Both hats are heard with identical rig settings, so their sounding-sample counts compare
    // directly; the open hat must run past four times the closed one.
    const auto closedHit = checks::listenToOneHit (closed.rig, 48000.0, 256, 64, true, 8.0);
    const auto openHit = checks::listenToOneHit (open.rig, 48000.0, 256, 64, true, 8.0);
    // 850 ms of release against 38 ms.
    EXPECT_GT (openHit.soundingSamples, 4 * closedHit.soundingSamples);
}

TEST (HatB, ExtremeSettingsStayFiniteAtLowRates)
{
    // At 32 kHz the open hat's 20 kHz low-pass and the 15 kHz low cut sit near or above 0.49 fs.
    HatOpSetup open;
    // At 32 kHz, 0.49 fs is 15680 Hz, so the 20 kHz low-pass lies above it and the 15 kHz cut just
    // below it.
    test::setParameter (*open.params.bal_cutoff, 20000.0f);
    test::setParameter (*open.params.lo_cut, 15000.0f);
    test::setParameter (*open.params.brightness, 25000.0f);
    for (auto& osc : open.params.metal_osc)
        test::setParameter (*osc, 4000.0f);
    test::setParameter (*open.params.pitch, 1.0f);
    test::setParameter (*open.params.fm_depth, 1.0f);
    // Parameters are set before prepare, so the extreme values hold from the first block.
    open.rig.prepare (32000.0, 256);
    const auto report = checks::listenToOneHit (open.rig, 32000.0, 256, 64, true, 8.0);
    EXPECT_TRUE (report.finite);
    EXPECT_LT (report.peak, 10.0f);
    EXPECT_TRUE (report.fellSilent);
}

TEST (HatB, OpenHatNoiseRepeatsAfterEachPreparationAndRunsOnThroughAReset)
{
    // The sequence the voice will draw next, read from a copy of its generator.
    const auto nextNoise = [] (const HatOp& voice)
    {
        // Drawing from a copy leaves the voice's own sequence where it was; unit gain lets the
        // samples match a plain seeded generator.
        auto copy = voice.getNoise();
        copy.setGain (1.0f);
        std::vector<float> samples (32);
        for (auto& x : samples)
            x = copy.processSample();
        return samples;
    };

    // The reference sequence that each preparation is expected to restart.
    dsp::GaussianNoise seeded;
    seeded.setSeed (0x123456);
    std::vector<float> fromSeed (32);
    for (auto& x : fromSeed)
        x = seeded.processSample();

    HatOpSetup open;
    open.rig.prepare (48000.0, 256);
    EXPECT_EQ (nextNoise (open.voice), fromSeed);
    const auto firstHit = checks::listenToOneHit (open.rig, 48000.0, 256, 64, true, 0.5);
    // The hit drew noise, so the voice's generator has moved on from the seed.
    EXPECT_NE (nextNoise (open.voice), fromSeed);

    // Preparing again rewinds the generator to the seeded start.
    open.rig.prepare (48000.0, 256);
    EXPECT_EQ (nextNoise (open.voice), fromSeed);

    checks::listenToOneHit (open.rig, 48000.0, 256, 64, true, 0.5);
    const auto beforeReset = nextNoise (open.voice);
    // Reset does not reseed: the sequence keeps running from where the hit left it.
    open.voice.reset (open.rig.arena());
    const auto afterReset = nextNoise (open.voice);
    EXPECT_NE (afterReset, fromSeed);
    EXPECT_NE (afterReset, beforeReset); // the reset's settling pre-roll drew noise of its own

    // Two fresh voices of one set play the same hit.
    HatOpSetup other;
    other.rig.prepare (48000.0, 256);
    // A fresh voice prepared the same way must repeat the first hit sample for sample.
    EXPECT_EQ (checks::listenToOneHit (other.rig, 48000.0, 256, 64, true, 0.5).samples, firstHit.samples);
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
        test::setParameter (*open.params.attack, attack);
        open.rig.prepare (fs, 128);
        open.rig.render (128);
        // The expected fade length is the attack in milliseconds times fs, truncated; the
        // tolerance of one absorbs float rounding.
        const auto ms = open.params.attack_range.convertFrom0to1 (attack);
        EXPECT_NEAR (open.voice.getFader().getFadeLength(), (int) (ms * 0.001f * (float) fs), 1) << fs << " " << attack;
        // With no hit, the fade has nothing left to run.
        EXPECT_EQ (open.voice.getFader().getRemaining(), 0);
    }

    // A hit starts the fade; silent blocks let it run out.
    HatOpSetup open;
    test::setParameter (*open.params.attack, 1.0f); // 100 ms
    open.rig.prepare (48000.0, 128);
    open.rig.press();
    open.rig.render (128);
    // 100 ms at 48 kHz is 4800 samples; one 128-sample block has counted down by 128.
    EXPECT_NEAR (open.voice.getFader().getRemaining(), 4800 - 128, 1);
    EXPECT_LT (open.voice.getFader().getValue(), 0.03f);
}

TEST (HatB, ClosedHatIgnoresTheOpenHatsControls)
{
    HatBSetup plain;
    plain.rig.prepare (48000.0, 256);

    HatBSetup changed;
    // These three controls are only for the open hat; the closed hat must render the same samples
    // as with their defaults.
    test::setParameter (*changed.params.attack, 1.0f);
    test::setParameter (*changed.params.bal_extra_noise, 1.0f);
    test::setParameter (*changed.params.bal_cutoff, 4000.0f);
    changed.rig.prepare (48000.0, 256);

    EXPECT_EQ (checks::listenToOneHit (changed.rig, 48000.0, 256, 64, true, 0.4).samples, checks::listenToOneHit (plain.rig, 48000.0, 256, 64, true, 0.4).samples);
}

TEST (HatB, PulseWidthGoesToTheTriggerEveryBlock)
{
    HatBSetup closed;
    HatOpSetup open;
    closed.rig.prepare (48000.0, 128);
    open.rig.prepare (48000.0, 128);
    // Widths set after prepare still reach the trigger on the next render.
    test::setParameter (*closed.params.pulse_width, 2.5f);
    test::setParameter (*open.params.pulse_width, 1.5f);
    closed.rig.render (128);
    open.rig.render (128);
    EXPECT_NEAR (closed.voice.trigger->pulseLengthMs, 2.5, 1.0e-4);
    EXPECT_NEAR (open.voice.trigger->pulseLengthMs, 1.5, 1.0e-4);

    // A width change during a sounding hit is still passed on in the next block.
    open.rig.press();
    test::setParameter (*open.params.pulse_width, 3.0f);
    open.rig.render (128);
    EXPECT_NEAR (open.voice.trigger->pulseLengthMs, 3.0, 1.0e-4);
}
} // namespace hat_b_test
