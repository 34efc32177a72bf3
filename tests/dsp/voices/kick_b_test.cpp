#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/voices/kick_b.h"
#include "dsp/voices/semitone_snap.h"
#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/support/sound_measures.h"

namespace kick_b_test
{
namespace measure = vamba::test::measure;
using namespace vamba;
using test::setParameter;

/** Kick b as the voice set plays it: at its position, velocity on, MIDI on. */
struct KickB : test::VoiceUnderTest<dsp::KickVoiceB, dsp::KickBParams>
{
    KickB() : VoiceUnderTest (Voice::Kick_B) {}
};

struct KickBTest : ::testing::Test, KickB
{
};

TEST_F (KickBTest, ModelNeedsOneEnvelopeBufferOfWholeGroupsOfFour)
{
    struct Case
    {
        double rate;
        int blockSize;
        size_t bytes;
    };
    constexpr Case cases[] = { { 48000.0, 512, 2048 }, { 48000.0, 510, 2048 }, { 44100.0, 1, 16 } };
    for (auto c : cases)
        EXPECT_EQ (voice.prepare (c.rate, c.blockSize), c.bytes) << c.blockSize;

    EXPECT_GE (rig.prepare (48000.0, 512), 2048u + 512u * sizeof (float));
}

TEST (KickBFeedback, CoefficientsFollowTheDecayResistance)
{
    chowdsp::ParamHolder root;
    dsp::KickBParams params { &root };
    EXPECT_NEAR (params.decay_range.convertFrom0to1 (0.3f), 0.0128729f, 2.0e-7f);
    EXPECT_NEAR (500000.0f * params.decay_range.convertFrom0to1 (0.3f), 6436.5f, 0.1f);

    const auto k = dsp::KickVoiceB::feedbackCoefficients (6436.45f, 48000.0f);
    EXPECT_NEAR (k.b0, -0.120456f, 1.0e-6f);
    EXPECT_NEAR (k.b1, 0.120444f, 1.0e-6f);
    EXPECT_NEAR (k.a1, -0.9999882f, 2.0e-7f);

    // -(1 + Rd Cf s) / (1 + (Rd + Rf) Cf s): -1 at DC, -Rd / (Rd + Rf) at Nyquist, where the
    // bilinear transform puts the analog filter's high-frequency end.
    struct Case
    {
        float rd, fs;
    };
    for (auto c : { Case { 0.0f, 48000.0f }, Case { 6750.0f, 44100.0f }, Case { 7200.0f, 96000.0f } })
    {
        const auto f = dsp::KickVoiceB::feedbackCoefficients (c.rd, c.fs);
        EXPECT_NEAR ((f.b0 + f.b1) / (1.0 + f.a1), -1.0, 2.0e-2) << c.rd;
        EXPECT_NEAR ((f.b0 - f.b1) / (1.0 - f.a1), -c.rd / (c.rd + 47000.0), 1.0e-5) << c.rd;
    }
}

TEST_F (KickBTest, BlockUsesTheDecayParametersFeedback)
{
    rig.prepare (48000.0, 512);
    rig.press();
    ASSERT_TRUE (rig.render (512).first);
    const auto& k = voice.getFeedbackFilter();
    EXPECT_NEAR (k.b0, -0.120456f, 1.0e-6f);
    EXPECT_NEAR (k.b1, 0.120444f, 1.0e-6f);
    EXPECT_NEAR (k.a1, -0.9999882f, 2.0e-7f);
}

TEST (KickBTuning, CircuitFrequencyAndSemitoneSnap)
{
    struct Case
    {
        float parameter;
        float circuit;
    };
    constexpr Case circuit[] = { { 55.001f, 63.4749f }, { 32.0f, 36.7675f }, { 200.0f, 236.423f }, { 55.0f, 63.4738f } };
    for (auto c : circuit)
        EXPECT_NEAR (dsp::KickVoiceB::circuitFrequency (c.parameter), c.circuit, 2.0e-4f * c.circuit) << c.parameter;

    struct Snap
    {
        float from, to;
    };
    // 53.434 Hz lies a hair below the quarter tone under 55 Hz (53.43426 Hz), so it rounds down.
    constexpr Snap snaps[] = { { 55.001f, 55.0f }, { 53.435f, 55.0f }, { 53.434f, 51.9131f }, { 50.0f, 48.9994f }, { 200.0f, 195.998f }, { 32.0f, 32.7032f } };
    for (auto s : snaps)
        EXPECT_NEAR (dsp::snap_to_semitone (s.from), s.to, 1.0e-4f * s.to) << s.from;
    EXPECT_EQ (dsp::snap_to_semitone (55.0f), 55.0f);
}

TEST_F (KickBTest, SemitoneSnapPlaysTheNearestNote)
{
    struct Case
    {
        float parameter;
        bool snap;
        float sounding;
    };
    constexpr Case cases[] = { { 55.001f, true, 55.0f }, { 53.435f, true, 55.0f }, { 55.001f, false, 55.001f }, { 53.434f, false, 53.434f } };
    rig.prepare (48000.0, 512);
    for (auto c : cases)
    {
        setParameter (*params.frequency, c.parameter);
        voice.pitchSnap = c.snap;
        rig.press();
        rig.render (512);
        if (c.snap)
            EXPECT_FLOAT_EQ (voice.getFrequency(), c.sounding) << c.parameter;
        else
            EXPECT_EQ (voice.getFrequency(), params.frequency->get_modulated_value()) << c.parameter;
    }
}

TEST (KickBSound, BodyRingsNearItsFrequency)
{
    // The circuit's frequency fit puts the ring after the pitch sweep close to the parameter.
    for (float frequency : { 32.0f, 55.001f, 120.0f, 200.0f })
    {
        KickB kick;
        setParameter (*kick.params.frequency, frequency);
        kick.rig.prepare (48000.0, 480);
        kick.rig.press();
        const auto ring = measure::ringFrequency (kick.rig.renderBlocks (40, 480, false), 48000.0, 0.1, 0.4);
        EXPECT_NEAR (ring, frequency, 0.03 * frequency);
    }
}

TEST (KickBSound, BodyFollowsAFrequencyChangeWhileThePitchEnvelopeRests)
{
    // Without pitch modulation every sample asks the bridged-T for the same capacitance; a new
    // frequency must still retune the ring from the next block on.
    struct Case
    {
        float before, after;
    };
    constexpr Case cases[] = { { 55.0f, 120.0f }, { 120.0f, 55.0f }, { 200.0f, 80.0f } };
    for (auto [before, after] : cases)
    {
        KickB kick;
        setParameter (*kick.params.pitch_mod, 0.0f);
        setParameter (*kick.params.frequency, before);
        kick.rig.prepare (48000.0, 480);
        kick.rig.press();
        kick.rig.renderBlocks (10, 480, false);
        setParameter (*kick.params.frequency, after);
        const auto ring = measure::ringFrequency (kick.rig.renderBlocks (30, 480, false), 48000.0, 0.05, 0.25);
        EXPECT_NEAR (ring, after, 0.03 * after) << before << " -> " << after;
    }
}

TEST_F (KickBTest, PitchEnvelopeFollowsThePulseAndReleases)
{
    // Height 1 for the pulse's length; the level then falls by (1 - cr) per sample,
    // cr = 1 - exp (-1 / (8.5 ms fs)), so it is exp (-k / 408) k samples after the pulse.
    voice.velocityParams = { dsp::Velocity_Mode::Off, 0.25f, 1.0f };
    rig.prepare (48000.0, 512);
    rig.press();
    rig.render (512);
    const auto pulse = voice.trigger->pulseLength;
    ASSERT_NEAR (pulse, 48, 1);
    EXPECT_NEAR (voice.getPitchEnvelopeLevel(), std::exp (-(512.0 - pulse) / 408.0), 1.0e-4);
    rig.render (512);
    EXPECT_NEAR (voice.getPitchEnvelopeLevel(), std::exp (-(1024.0 - pulse) / 408.0), 1.0e-4);
}

TEST_F (KickBTest, PressGivesTheLinearCurvesHeight)
{
    struct Case
    {
        int velocity;
        float height;
    };
    constexpr Case cases[] = { { 64, 0.6270f }, { 127, 1.0f } };
    rig.prepare (48000.0, 512);
    for (auto c : cases)
    {
        const auto slot = voice.trigger->nextSlot;
        rig.press (c.velocity);
        ASSERT_TRUE (rig.render (512).first);
        EXPECT_NEAR (voice.trigger->slots[slot].height, c.height, 1.0e-4f) << c.velocity;
    }
}

TEST_F (KickBTest, PulseWidthReachesTheTriggerInEveryBlock)
{
    rig.prepare (48000.0, 512);

    // While silent: the next hit already has the new width.
    setParameter (*params.pulse_width, 2.0f);
    EXPECT_FALSE (rig.render (512).first);
    EXPECT_FLOAT_EQ (float (voice.trigger->pulseLengthMs), 2.0f);
    rig.press();
    ASSERT_TRUE (rig.render (512).first);
    EXPECT_EQ (voice.trigger->pulseLength, 96);

    // While sounding: stored at once, heard from the next block.
    setParameter (*params.pulse_width, 4.0f);
    rig.press();
    rig.render (512);
    EXPECT_FLOAT_EQ (float (voice.trigger->pulseLengthMs), 4.0f);
    EXPECT_EQ (voice.trigger->pulseLength, 96);
    rig.render (512);
    // Truncated from the parameter's value, which reads 3.9999993 ms: 191 samples.
    EXPECT_EQ (voice.trigger->pulseLength, static_cast<int> (voice.trigger->pulseLengthMs * 0.001 * 48000.0));
    EXPECT_NEAR (voice.trigger->pulseLength, 192, 1);
}

TEST_F (KickBTest, ToneChangeWhileSilentGlidesFromTheNextHit)
{
    rig.prepare (48000.0, 512);
    const auto& tone = voice.getToneFilter();
    rig.press();
    rig.render (512);
    EXPECT_EQ (tone.getRemainingGlideSteps(), 0) << "the first hit starts on the knob's tone";
    EXPECT_NEAR (tone.getCurrentCutoff(), 1900.0f, 0.1f);
    rig.renderBlocks (200, 512);
    ASSERT_FALSE (voice.sounding);

    // The silent upkeep only stores the target: the glide waits.
    setParameter (*params.tone, 5000.0f);
    for (int b = 0; b < 20; ++b)
        rig.render (512);
    EXPECT_NEAR (tone.getCurrentCutoff(), 1900.0f, 0.1f);
    EXPECT_EQ (tone.getRemainingGlideSteps(), 0);

    // The hit's block starts a 50 ms glide (2400 samples) and runs 512 of it.
    rig.press();
    rig.render (512);
    EXPECT_EQ (tone.getRemainingGlideSteps(), 2400 - 512);
    EXPECT_NEAR (tone.getCurrentCutoff(), 1900.0f * std::pow (5000.0f / 1900.0f, 512.0f / 2400.0f), 1.0f);
}

TEST_F (KickBTest, LongerDecayRingsLonger)
{
    auto ringSeconds = [] (float decay)
    {
        KickB kick;
        setParameter (*kick.params.decay, decay);
        kick.rig.prepare (48000.0, 480);
        kick.rig.press();
        const auto x = kick.rig.renderBlocks (400, 480, false);
        size_t last = 0;
        for (size_t n = 0; n < x.size(); ++n)
            if (std::abs (x[n]) > 0.01f)
                last = n;
        return double (last) / 48000.0;
    };
    const auto shortRing = ringSeconds (0.05f), defaultRing = ringSeconds (0.3f), longRing = ringSeconds (1.0f);
    EXPECT_LT (shortRing, defaultRing);
    EXPECT_LT (defaultRing, longRing);
}

TEST_F (KickBTest, ModelOutputStaysWithinItsSoftClip)
{
    setParameter (*params.trig_amp, 1.0f);
    voice.velocityParams = { dsp::Velocity_Mode::Off, 0.25f, 1.0f };
    rig.prepare (48000.0, 509);
    rig.press();
    float peak = 0.0f;
    for (auto x : rig.renderBlocks (60, 509, false))
        peak = std::max (peak, std::abs (x));
    // A hot hit clips into a square wave; the 10 Hz high-pass then tilts its flat tops, which
    // lifts the edges past the clipped level (about 1.5 here) but never near the guard.
    EXPECT_GT (peak, 0.9f);
    EXPECT_LE (peak, 2.0f);
}
} // namespace kick_b_test
