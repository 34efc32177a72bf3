/*
 * Tests kick voice A through a VoiceUnderTest rig, against the closed forms of its resonator's
 * damping and coefficient design. It checks the controls and coefficients a rendered block takes
 * at defaults, the trigger's velocity height, semitone snap, portamento having no audible effect,
 * the tone filter's glide, silence after a reset, and the bound on the dry output. Most fixture
 * tests first prepare the rig, press and render whole blocks, then read the voice's state. So each
 * check sees what the last rendered block left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "dsp/voices/kick_a.h"
#include "dsp/voices/semitone_snap.h"
#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/support/sound_measures.h"

namespace kick_a_test
{
namespace measure = vamba::test::measure;
using namespace vamba;
using test::setParameter;

/** Kick a as the voice set plays it: velocity on, MIDI on. */
struct KickA : test::VoiceUnderTest<dsp::KickVoiceA, dsp::KickAParams>
{
    KickA() : VoiceUnderTest (Voice::Kick_A) {}
};

// Mixing the gtest base with KickA lets each TEST_F reach voice, rig and params directly as
// members of the fixture.
struct KickATest : ::testing::Test, KickA
{
};

TEST_F (KickATest, ModelNeedsNoScratch)
{
    // The voice reports no scratch bytes, yet the rig still asks for at least one float per sample
    // of the block: 512 times 4, or 2048 bytes.
    EXPECT_EQ (voice.prepare (48000.0, 512), 0u);
    EXPECT_GE (rig.prepare (48000.0, 512), 512u * sizeof (float));
}

TEST (KickAResonator, DampingFollowsRangeAndLength)
{
    struct Case
    {
        float range, length, g;
    };
    // Each g follows 1e-4 (range / 1e-4)^e with e = 1 - 0.65 length; at length 0, e is 1 and g
    // equals the range, 0.5.
    constexpr Case cases[] = {
        { 0.5f, 0.41f, 0.0516648f }, // the defaults
        { 0.5f, 1.0f, 0.00197079f },
        { 0.1f, 1.0f, 0.00112202f },
        { 0.5f, 0.0f, 0.5f },
    };
    for (auto c : cases)
        EXPECT_NEAR (dsp::KickVoiceA::damping (c.range, 1.0f - 0.65f * c.length), c.g, c.g * 2.0e-5f) << c.range << " " << c.length;
}

TEST (KickAResonator, PeaksAtItsFrequencyWithGainOneOverG)
{
    struct Case
    {
        float f, q, g, fs;
    };
    // Float coefficients near z = 1 carry a relative error of about 1e-7 / w0^2 into the gains.
    constexpr Case cases[] = { { 50.0f, 0.45f, 0.0516648f, 48000.0f }, { 200.0f, 3.0f, 0.01f, 44100.0f }, { 100.0f, 0.1f, 0.5f, 48000.0f } };
    for (auto c : cases)
    {
        const auto k = dsp::KickVoiceA::design (c.f, c.q, c.g, c.fs);
        const auto gainAt = [&] (double w)
        {
            const auto z1 = std::polar (1.0, -w);
            return std::abs ((double (k.b0) + double (k.b1) * z1 + double (k.b2) * z1 * z1) / (1.0 + double (k.a1) * z1 + double (k.a2) * z1 * z1));
        };
        const auto w0 = 2.0 * std::numbers::pi * c.f / c.fs;
        // The peak tolerance scales with 1 / g because the peak itself is 1 / g, so the check
        // stays relative. For the first case the peak is about 19.4.
        EXPECT_NEAR (gainAt (w0), 1.0 / c.g, 5.0e-3 / c.g) << c.f;
        EXPECT_NEAR (gainAt (0.0), 1.0 / (c.g + 1.0), 5.0e-3) << c.f;
        EXPECT_NEAR (gainAt (std::numbers::pi), 1.0 / (c.g + 1.0), 1.0e-4) << c.f;

        // Poles of quality Q (g + 1) / g ring down by 1/e in 2 Qp / w0 seconds.
        const auto poleQ = c.q * (c.g + 1.0) / c.g;
        const auto expectedSeconds = 2.0 * poleQ / (2.0 * std::numbers::pi * c.f);
        // a2 is the pole radius squared, so sqrt (a2) is |z| and the 1/e time is -1 / (fs ln |z|).
        // At the defaults Qp = 0.45 x 1.0517 / 0.0517 is about 9.16, so the expected time is 2 x
        // 9.16 / (2 pi 50), about 0.058 s.
        const auto seconds = -1.0 / (c.fs * std::log (std::sqrt (double (k.a2))));
        EXPECT_NEAR (seconds, expectedSeconds, expectedSeconds * 0.01) << c.f;
    }
}

TEST_F (KickATest, BlockTakesItsControlsAtDefaults)
{
    rig.prepare (48000.0, 512);
    rig.press();
    ASSERT_TRUE (rig.render (512).first);

    const auto& controls = voice.getControls();
    EXPECT_EQ (controls.frequency, 50.0f);
    EXPECT_FLOAT_EQ (controls.q, 0.45f);
    // The exponent comes from the default length 0.41: 1 - 0.65 x 0.41 = 0.7335.
    EXPECT_FLOAT_EQ (controls.dampExponent, 0.7335f);
    EXPECT_FLOAT_EQ (controls.dampRange, 0.5f);
    EXPECT_FLOAT_EQ (controls.drive1, 2.0f);
    EXPECT_NEAR (dsp::KickVoiceA::damping (controls.dampRange, controls.dampExponent), 0.0516648f, 1.0e-6f);

    const auto expected = dsp::KickVoiceA::design (50.0f, 0.45f, dsp::KickVoiceA::damping (0.5f, 0.7335f), 48000.0f);
    const auto& k = voice.getCoefficients();
    for (auto [got, want] : { std::pair { k.b0, expected.b0 }, { k.b1, expected.b1 }, { k.b2, expected.b2 }, { k.a1, expected.a1 }, { k.a2, expected.a2 } })
        EXPECT_NEAR (got, want, 1.0e-6f);
}

TEST_F (KickATest, PressAtVelocity64GivesTheKickCurvesHeight)
{
    struct Case
    {
        int velocity;
        dsp::Velocity_Mode mode;
        float height;
    };
    constexpr Case cases[] = { { 64, dsp::Velocity_Mode::On, 0.2773f }, { 127, dsp::Velocity_Mode::On, 1.0f }, { 64, dsp::Velocity_Mode::Off, 1.0f } };
    rig.prepare (48000.0, 512);
    for (auto c : cases)
    {
        voice.velocityParams = { c.mode, 0.25f, 1.0f };
        // nextSlot is read before the press, which selects the slot that this press fills.
        const auto slot = voice.trigger->nextSlot;
        rig.press (c.velocity);
        ASSERT_TRUE (rig.render (512).first);
        EXPECT_NEAR (voice.trigger->slots[slot].height, c.height, 1.0e-4f) << c.velocity;
    }
}

TEST_F (KickATest, SemitoneSnapMovesTheResonatorOntoANote)
{
    struct Case
    {
        float parameter;
        bool snap;
        float sounding;
    };
    // With snap on, 50 Hz falls to the note below, 48.9994 Hz, and 200 Hz to 195.998 Hz. With snap
    // off the control must equal the parameter's modulated value exactly.
    constexpr Case cases[] = { { 50.0f, true, 48.9994f }, { 200.0f, true, 195.998f }, { 50.0f, false, 50.0f }, { 57.3f, false, 57.3f } };
    rig.prepare (48000.0, 512);
    for (auto c : cases)
    {
        setParameter (*params.frequency, c.parameter);
        voice.pitchSnap = c.snap;
        rig.press();
        rig.render (512);
        if (c.snap)
            EXPECT_NEAR (voice.getControls().frequency, c.sounding, 1.0e-3f) << c.parameter;
        else
            EXPECT_EQ (voice.getControls().frequency, params.frequency->get_modulated_value()) << c.parameter;
    }
}

TEST (KickASound, SnappedKickRingsOnTheNoteBelow)
{
    // The ring is measured in the dry output's tail: while the hit is loud the saturating states
    // raise the pitch, a sweep that settles on the resonator's frequency within about 0.25 s.
    auto measure = [] (bool snap)
    {
        KickA kick;
        kick.voice.pitchSnap = snap;
        kick.rig.prepare (48000.0, 480);
        kick.rig.press();
        // Sixty blocks of 480 samples give 0.6 s, and the ring is read over the last half of it,
        // after the pitch sweep has settled.
        return measure::ringFrequency (kick.rig.renderBlocks (60, 480, false), 48000.0, 0.3, 0.6);
    };
    const auto plain = measure (false), snapped = measure (true);
    EXPECT_NEAR (plain, 50.0, 0.5);
    // Comparing the ratio of the two rings cancels any small offset the measurement shares across
    // both hits.
    EXPECT_NEAR (snapped / plain, 48.9994 / 50.0, 1.0e-3);
}

TEST_F (KickATest, PortamentoChangesNothingInTheSound)
{
    KickA other;
    setParameter (*other.params.portamento, 150.0f);
    // Both kicks are prepared and pressed the same way, and only portamento differs between them.
    // So an exact sample-for-sample match shows it is stored but never heard.
    for (auto* kick : { static_cast<KickA*> (this), &other })
    {
        kick->rig.prepare (48000.0, 256);
        kick->rig.press();
    }
    const auto a = rig.renderBlocks (30, 256), b = other.rig.renderBlocks (30, 256);
    EXPECT_EQ (a, b);
    EXPECT_FLOAT_EQ (other.voice.getControls().portamentoMs, 150.0f);
}

TEST_F (KickATest, ToneGlidesOverFiftyMillisecondsWhileSounding)
{
    rig.prepare (48000.0, 512);
    rig.press();
    rig.render (512);
    const auto& tone = voice.getToneFilter();
    EXPECT_EQ (tone.getRemainingGlideSteps(), 0) << "the first hit starts on the knob's tone";
    EXPECT_NEAR (tone.getCurrentCutoff(), 3000.0f, 0.1f);

    setParameter (*params.tone, 1500.0f);
    rig.render (512);
    // A glide lasts 2400 steps (50 ms at 48 kHz) and moves geometrically. After one 512-sample
    // block, 1888 steps remain and the cutoff is 3000 x 0.5^(512/2400), about 2590 Hz.
    EXPECT_EQ (tone.getRemainingGlideSteps(), 2400 - 512);
    EXPECT_NEAR (tone.getCurrentCutoff(), 3000.0f * std::pow (0.5f, 512.0f / 2400.0f), 0.5f);

    // Retuned in every block, the voice falls silent with a glide just begun; going quiet clears
    // the model, which lands the glide on its target. Silent blocks read no knob.
    float lastTarget = 0.0f;
    for (int b = 0; voice.sounding; ++b)
    {
        // The targets alternate every block, so a fresh glide is always under way when the voice
        // goes quiet.
        lastTarget = b % 2 == 0 ? 6000.0f : 1500.0f;
        setParameter (*params.tone, lastTarget);
        rig.render (512);
    }
    EXPECT_EQ (tone.getRemainingGlideSteps(), 0);
    EXPECT_NEAR (tone.getCurrentCutoff(), lastTarget, 0.5f);
    // Once the voice is silent, a new tone value must leave the cutoff where the last glide
    // landed.
    setParameter (*params.tone, 300.0f);
    rig.renderBlocks (3, 512);
    EXPECT_NEAR (tone.getCurrentCutoff(), lastTarget, 0.5f);
}

TEST_F (KickATest, SettledSilentModelRendersSilence)
{
    rig.prepare (48000.0, 512);
    std::vector<float> block (512);
    const chowdsp::BufferView<float> view { block.data(), 512 };
    auto renderSilence = [&]
    {
        std::fill (block.begin(), block.end(), 0.0f);
        voice.processVoiceBuffer (view, rig.arena());
    };

    // The shaper's circuit starts uncharged and settles within a few samples; its first
    // output rings the resonator, whose states the reset then clears.
    renderSilence();
    voice.resetVoice();
    renderSilence();
    for (auto x : block)
        ASSERT_LT (std::abs (x), 1.0e-6f);
}

TEST_F (KickATest, ModelOutputStaysWithinTheSaturation)
{
    // Longest ring and least damping: a peak gain near 900 before the saturations.
    setParameter (*params.length, 1.0f);
    setParameter (*params.damp_range, 0.1f);
    // Velocity is off so the hit runs at full height, the hardest case for the bound.
    voice.velocityParams = { dsp::Velocity_Mode::Off, 0.25f, 1.0f };
    rig.prepare (48000.0, 509); // 509 = 127 groups of four and 1 exact sample
    rig.press();
    const auto dry = rig.renderBlocks (60, 509, false);
    for (auto x : dry)
        ASSERT_LE (std::abs (x), 1.0005f);
}
} // namespace kick_a_test
