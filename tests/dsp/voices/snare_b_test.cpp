/*
 * Checks snare voice B's static helpers against worked numbers: semitone snapping, the fastAsinh
 * approximation, and the feedback gain and shunt resistance set by the body control. It also
 * checks the prepared voice: pulse width, scratch need, pitch snap as measured in a spectrum, how
 * pitch modulation retunes the body capacitor, the after-repitch soft clip, and the waveform copy.
 * The fixture matches snare A's. renderCore lends the core a local scratch arena for one in-place
 * call and clears the voice's pointer to it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/voices/snare_b.h"
#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/voice_checks.h"
#include "tests/support/sound_measures.h"

namespace snare_b_test
{
namespace measure = vamba::test::measure;
using namespace vamba;
using dsp::SnareVoiceB;
using test::setParameter;
namespace checks = test::voice_checks;

struct SnareBTest : ::testing::Test, test::VoiceUnderTest<SnareVoiceB, dsp::SnareBParams>
{
    SnareBTest() : VoiceUnderTest (Voice::Snare_B) {}

    /** Runs the core alone over `block` (pulses in, voice out), as the repitch frame does. */
    void renderCore (std::vector<float>& block)
    {
        chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { voice.scratchBytes + 64 };
        dsp::DrumVoice::ScratchArena arena { scratch };
        voice.blockArena = &arena;
        voice.processVoiceRepitched (chowdsp::BufferView<float> { block.data(), (int) block.size() });
        voice.blockArena = nullptr;
    }
};

TEST (SnareVoiceB, SnapsToTheNearestSemitone)
{
    struct Case
    {
        double frequency, snapped;
    };
    // With note 69 at 440 Hz, note 53 is 440 × 2^(−16/12) ≈ 174.614 Hz. A value of 150 Hz sits
    // about 0.37 semitone above note 50, so it snaps down to 146.832 Hz.
    constexpr Case cases[] = {
        { 174.6, 174.614 }, // note 53
        { 150.0, 146.832 }, // note 50, below the parameter's range
        { 250.0, 246.942 }, // note 59
        { 440.0, 440.0 },
    };
    for (auto [frequency, snapped] : cases)
        EXPECT_NEAR (SnareVoiceB::snapToSemitone (frequency), snapped, 0.001) << frequency;
}

TEST (SnareVoiceB, FastAsinhStaysCloseToTheLibrarys)
{
    // fastAsinh gives exactly 0 at zero and is odd bit for bit. From 0.001 up to 1000 it stays
    // within 0.0025 of std::asinh.
    EXPECT_EQ (SnareVoiceB::fastAsinh (0.0f), 0.0f);
    for (auto u : { 1.0e-3f, 0.1f, 0.5f, 1.0f, 2.0f, 10.0f, 1000.0f })
    {
        EXPECT_NEAR (SnareVoiceB::fastAsinh (u), std::asinh (u), 0.0025f) << u;
        EXPECT_EQ (SnareVoiceB::fastAsinh (-u), -SnareVoiceB::fastAsinh (u)) << u;
    }
}

TEST (SnareVoiceB, BodyControlSetsFeedbackAndShunt)
{
    struct Case
    {
        float body, feedback, shunt;
    };
    // With x = 0.5 body + 0.5, the shunt is 250 × 10^x, giving 250 × √10 ≈ 790.6 Ω at body 0 and
    // 2500 Ω at body 1. The feedback is 0.001 × 500^(0.95 x), giving 0.0191 at body 0 and 0.366 at
    // body 1.
    constexpr Case cases[] = { { 0.0f, 0.0191f, 790.6f }, { 0.33f, 0.0507f, 1155.95f }, { 1.0f, 0.366f, 2500.0f } };
    for (auto [body, feedback, shunt] : cases)
    {
        EXPECT_NEAR (SnareVoiceB::bodyFeedbackGain (body), feedback, 0.0005f) << body;
        EXPECT_NEAR (SnareVoiceB::bodyResistance (body), shunt, 0.1f) << body;
    }
}

TEST_F (SnareBTest, PadPulseHasTheSnareHeightAndItsOwnWidth)
{
    struct Case
    {
        float widthMs;
        int samples;
    };
    // The width in ms at 48 kHz: 0.5 ms is 24 samples, and 0.1 ms is 4.8, which the voice makes 4.
    constexpr Case cases[] = { { 0.5f, 24 }, { 1.0f, 48 }, { 0.1f, 4 } };
    rig.prepare (48000.0, 512);
    for (auto [widthMs, samples] : cases)
    {
        setParameter (*params.pulse_width, widthMs);
        const auto [height, length] = checks::padPulse (voice);
        // The floor 0.25^0.75 ≈ 0.3536 is lifted by 0.254 of the gap up to 1: 0.3536 + 0.6464 ×
        // 0.254 ≈ 0.5177.
        EXPECT_NEAR (height, 0.5177f, 1.0e-4f) << "floor 0.25^0.75 raised by (64/127)^2";
        EXPECT_EQ (length, samples) << widthMs;
    }
}

TEST_F (SnareBTest, ScratchNeedCoversTwoBuffersAndTheNoise)
{
    // Internal blocks of up to 845 samples, 848 when padded: two voice buffers, the noise and its level ramp.
    const auto need = rig.prepare (48000.0, 512);
    // Four float buffers of 848 samples: 4 × 4 × 848 = 13568 bytes.
    EXPECT_EQ (voice.scratchBytes, 4u * 4u * 848u);
    EXPECT_GE (need, voice.scratchBytes + 4u * 512u);
}

TEST_F (SnareBTest, PitchSnapMovesTheBodyToTheSemitoneItMeasures)
{
    // 150 Hz lies off the semitone grid, so snapping moves it. With the noise muted and pitch
    // modulation off, the body rings on one tuning that the spectrum can measure.
    setParameter (*params.snare_freq, 150.0f);
    setParameter (*params.noise_level, -30.0f);
    setParameter (*params.pitchmod_scale, 0.0f);

    auto bodyPitch = [&] (bool snap)
    {
        voice.pitchSnap = snap;
        auto life = checks::renderOneHit (rig, 48000.0, 480, false);
        EXPECT_NEAR (voice.getBodyFrequency(), snap ? 146.832f : 150.0f, 0.001f);
        // The window skips the first 480-sample block and keeps the next 9600 samples (200 ms). A
        // 2^18-point transform gives bins about 0.18 Hz apart.
        const std::vector<float> window (life.samples.begin() + 480, life.samples.begin() + 480 + 9600);
        // Unwindowed, so the ring's loud start counts in full.
        return measure::spectrumOf (window, 48000.0, 1 << 18, measure::Window::rectangular).peakFrequency (100.0, 200.0);
    };

    const auto plain = bodyPitch (false);
    const auto snapped = bodyPitch (true);
    // The amplifier's finite gain puts the circuit's peak about 10 % under its nominal tuning.
    EXPECT_NEAR (plain, 150.0, 150.0 * 0.12);
    // The ratio is compared rather than the absolute pitch, so the offset that the finite gain
    // puts on both measurements cancels.
    EXPECT_NEAR (snapped / plain, 146.832 / 150.0, 0.002);
}

TEST_F (SnareBTest, WithoutPitchModulationTheBodyKeepsOneTuning)
{
    setParameter (*params.pitchmod_scale, 0.0f);
    rig.prepare (48000.0, 256);
    // 17 samples cover the retunes at samples 0 and 16.
    std::vector<float> block (17, 1.0f);
    renderCore (block);
    const auto shunt = SnareVoiceB::bodyResistance (0.33f);
    // The bridged-T tuning is C = 1 / (2π f √(Rfb Rg)), with Rfb = 1 MΩ and Rg taken from the body
    // control.
    const auto nominal = 1.0f / (6.2831855f * 174.6f * std::sqrt (1.0e6f * shunt));
    EXPECT_NEAR (voice.getBodyResonator().c1.getCapacitanceValue(), nominal, nominal * 1.0e-5f);
}

TEST_F (SnareBTest, AHitDipsTheBodyAtMostByScalePlusOne)
{
    setParameter (*params.pitchmod_scale, 20.0f);
    rig.prepare (48000.0, 256);
    std::vector<float> block (17, 1.0f); // re-tuned at samples 0 and 16
    renderCore (block);
    const auto shunt = SnareVoiceB::bodyResistance (0.33f);
    const auto nominal = 1.0f / (6.2831855f * 174.6f * std::sqrt (1.0e6f * shunt));
    // Frequency goes as 1/C, so this ratio is the factor by which the body's tuning fell. With
    // pulse heights of at most 1, the factor lies between 1 and 1 + scale = 21.
    const auto dip = voice.getBodyResonator().c1.getCapacitanceValue() / nominal;
    EXPECT_GT (dip, 1.5f);
    EXPECT_LE (dip, 21.0f);
}

TEST_F (SnareBTest, AfterRepitchClipExactAndEstimated)
{
    // Three samples take the exact clip 2x / √(1 + 4x²): x = 1 gives 2/√5 ≈ 0.894, and 0 stays 0.
    std::vector<float> three { 1.0f, 0.0f, -1.0f };
    voice.processAfterRepitch (chowdsp::BufferView<float> { three.data(), 3 });
    EXPECT_FLOAT_EQ (three[0], 2.0f / std::sqrt (5.0f));
    EXPECT_EQ (three[1], 0.0f);
    EXPECT_FLOAT_EQ (three[2], -2.0f / std::sqrt (5.0f));

    // A block of four takes the vector estimate of the root instead, which must stay within 0.001.
    std::vector<float> four (4, 1.0f);
    voice.processAfterRepitch (chowdsp::BufferView<float> { four.data(), 4 });
    for (auto y : four)
        EXPECT_NEAR (y, 2.0f / std::sqrt (5.0f), 0.001f) << "the vector estimate, unrefined";
}

TEST_F (SnareBTest, WaveformCopyIsASnareBWithItsOwnTrigger)
{
    // The snare b's trigger takes its pulse width from the voice: the copy's own trigger too.
    chowdsp::ChainedArenaAllocator voiceArena { 65536 };
    chowdsp::ArenaAllocator<std::vector<std::byte>> copyArena { test::voiceConstructionArenaBytes };
    auto* copy = voice.getWaveformVoice (voiceArena, &copyArena);
    ASSERT_NE (copy, nullptr);
    copy->voiceIndex = Voice::Snare_B;
    test::VoiceRig copyRig { *copy };
    copyRig.prepare (48000.0, 480);
    // The default pulse width of 0.5 ms gives 24 samples at 48 kHz, here taken from the copy's own
    // trigger.
    EXPECT_EQ (checks::padPulse (*copy).second, 24);
    // std::destroy_at only runs the destructor, so the storage stays with the arena it was
    // allocated from.
    std::destroy_at (copy);
}
} // namespace snare_b_test
