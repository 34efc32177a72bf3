/*
 * Checks the tonal voice against expected numbers: the mode frequencies along a stretched harmonic
 * series and how many modes are active, the per-mode decay factors scaled from the first, pitch
 * snap moving the first partial, silence staying silent with no press, the velocity height at 64,
 * and stability when both filter corners lie above Nyquist. Most tests build a fresh Tonal, set
 * parameters before `rig.prepare`, then read the voice's mode tables or measure rendered blocks.
 */
#include "dsp/voices/tonal_voice.h"

#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/support/sound_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tonal_voice_test
{
using namespace vamba;
namespace measure = vamba::test::measure;
/** The tonal voice on its own parameter set, as constructed. */
using Tonal = test::VoiceUnderTest<dsp::TonalVoice, dsp::TonalParams>;

TEST (TonalVoice, ModeFrequenciesFollowTheStretchedSeries)
{
    struct Case
    {
        double sampleRate;
        float frequency, tonality, harmonics;
        std::vector<float> modes; // the first modes, then zeros where listed
        int firstParked;          // first mode at 0 Hz, or 16
    };
    // Every expected mode k (from 1) is half the frequency times k raised to a power that follows
    // tonality: at 0 it is k (75.005 k), at 1 it is k squared (50 k² for 100 Hz), and at -1 every
    // mode stays at 75.005. At 999 Hz the seventh mode would be 499.5 × 49 = 24475.5 Hz, above 24
    // kHz, and zeros are expected from index 6.
    const Case cases[] = {
        { 48000.0, 150.01f, 0.0f, 6.0f, { 75.005f, 150.01f, 225.015f, 300.02f, 375.025f, 450.03f }, 16 },
        { 48000.0, 150.01f, -1.0f, 6.0f, { 75.005f, 75.005f, 75.005f, 75.005f }, 16 },
        { 48000.0, 100.0f, 1.0f, 6.0f, { 50.0f, 200.0f, 450.0f, 800.0f, 1250.0f }, 16 },
        { 48000.0, 999.0f, 1.0f, 16.0f, { 499.5f, 1998.0f, 4495.5f, 7992.0f, 12487.5f, 17982.0f }, 6 },
    };
    for (const auto& c : cases)
    {
        Tonal tonal;
        test::setParameter (*tonal.params.frequency, c.frequency);
        test::setParameter (*tonal.params.tonality, c.tonality);
        test::setParameter (*tonal.params.harmonics, c.harmonics);
        tonal.rig.prepare (c.sampleRate, 256);
        const auto modes = tonal.voice.modeFrequencies();
        // The tolerance is relative, one part in a million of each expected mode.
        for (size_t k = 0; k < c.modes.size(); ++k)
            EXPECT_NEAR (modes[k], c.modes[k], c.modes[k] * 1.0e-6f) << c.frequency << " mode " << k;
        // A `firstParked` of 16 skips this loop, since all 16 modes are expected nonzero.
        for (int k = c.firstParked; k < 16; ++k)
            EXPECT_EQ (modes[(size_t) k], 0.0f) << c.frequency << " mode " << k;
    }

    Tonal tonal;
    tonal.rig.prepare (48000.0, 256);
    struct CountCase
    {
        float harmonics;
        int modes;
    };
    // At 6.6 harmonics the expected count is 6, so a fractional value is expected to round down.
    for (auto [harmonics, modes] : { CountCase { 1.0f, 1 }, { 6.0f, 6 }, { 6.6f, 6 }, { 16.0f, 16 } })
    {
        test::setParameter (*tonal.params.harmonics, harmonics);
        EXPECT_EQ (tonal.voice.activeModeCount(), modes) << harmonics;
    }
}

TEST (TonalVoice, ModeDecaysScaleFromTheFirst)
{
    Tonal tonal;
    tonal.rig.prepare (48000.0, 256);
    // This is the per-sample factor that falls to 0.001 (-60 dB) over 0.75 s at 48 kHz.
    const auto rho0 = std::pow (0.001f, 1.0f / (48000.0f * 0.75f));

    test::setParameter (*tonal.params.decay_scale, 1.0f);
    for (auto rho : tonal.voice.modeDecayFactors())
        EXPECT_FLOAT_EQ (rho, rho0);

    test::setParameter (*tonal.params.decay_scale, 0.0f);
    const auto stopped = tonal.voice.modeDecayFactors();
    EXPECT_FLOAT_EQ (stopped[0], rho0);
    for (size_t k = 1; k < stopped.size(); ++k)
        EXPECT_EQ (stopped[k], 0.0f) << k;

    // With scale 0.25 the second mode should last 0.375 s, half of the first mode's 0.75 s.
    test::setParameter (*tonal.params.decay_scale, 0.25f); // each mode half as long as the one below
    const auto halved = tonal.voice.modeDecayFactors();
    EXPECT_FLOAT_EQ (halved[1], std::pow (0.001f, 1.0f / (48000.0f * 0.375f)));
}

TEST (TonalVoice, PitchSnapMovesTheFirstPartial)
{
    struct Case
    {
        bool snap;
        double partial;
    };
    for (auto [snap, partial] : { Case { false, 75.005 }, Case { true, 73.416 } })
    {
        Tonal tonal;
        test::setParameter (*tonal.params.harmonics, 1.0f); // the first partial alone
        tonal.rig.prepare (48000.0, 480);
        tonal.voice.pitchSnap = snap;
        tonal.rig.press (127);
        // 100 blocks of 480 samples make one second of dry output.
        const auto dry = tonal.rig.renderBlocks (100, 480, false);
        EXPECT_NEAR (measure::ringFrequency (dry, 48000.0, 0.05, 0.95), partial, 0.01) << snap;
    }
}

TEST (TonalVoice, SilenceAfterTheCircuitSettledStaysSilent)
{
    Tonal tonal;
    tonal.rig.prepare (48000.0, 512);
    std::vector<float> block (512, 0.0f);
    double peak = 0.0;
    // No pad is pressed, and only the last 10 of the 100 blocks count toward the peak, so the
    // circuit has had time to settle first.
    for (int b = 0; b < 100; ++b)
    {
        std::fill (block.begin(), block.end(), 0.0f);
        tonal.voice.processVoiceBuffer (chowdsp::BufferView<float> { block.data(), 512 }, tonal.rig.arena());
        if (b >= 90)
            peak = std::max (peak, measure::peak (block));
    }
    EXPECT_LT (peak, 1.0e-8f);
}

TEST (TonalVoice, VelocityHeightAtVelocity64)
{
    const dsp::Velocity_Params velocity { dsp::Velocity_Mode::On, 0.25f, 1.0f };
    EXPECT_NEAR (dsp::BaseTrigger::velocityHeight (64, velocity, vamba::Voice::Tonal), 0.4405f, 1.0e-4f);
}

TEST (TonalVoice, CornersAboveNyquistAreHeldBelowIt)
{
    // At 16 kHz the 10 kHz corners lie above Nyquist: the 0.49 fs limit keeps both filters stable.
    Tonal tonal;
    // At 16 kHz the 0.49 fs limit is 7840 Hz, below Nyquist at 8 kHz.
    test::setParameter (*tonal.params.pulse_cutoff, 10000.0f);
    test::setParameter (*tonal.params.tone_cutoff, 10000.0f);
    tonal.rig.prepare (16000.0, 256);
    tonal.rig.press (127);
    const auto out = tonal.rig.renderBlocks (100, 256, false);
    for (auto v : out)
        ASSERT_TRUE (std::isfinite (v));
    // A peak above 0.05 shows the limited filters still pass the hit, rather than only staying
    // finite.
    EXPECT_GT (measure::peak (out), 0.05f);
}
} // namespace tonal_voice_test
