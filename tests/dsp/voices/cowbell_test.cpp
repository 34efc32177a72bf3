/*
 * Checks the cowbell by driving its model directly, without the rig. renderDryHit prepares and
 * resets the voice, writes a 48-sample pulse of 1.0 into a buffer and processes it in place, and
 * renderModel lets later buffers continue from the voice's state. Tests cover snappy, pitch and
 * snapping, gains, decay, the pad pulse and the scratch size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/voices/cowbell.h"
#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/voice_checks.h"
#include "tests/support/sound_measures.h"

namespace cowbell_test
{
namespace measure = vamba::test::measure;
using namespace vamba;
using dsp::CowbellVoice;
using test::setParameter;
namespace checks = test::voice_checks;

struct CowbellTest : ::testing::Test, test::VoiceUnderTest<CowbellVoice, dsp::CowbellParams>
{
    CowbellTest() : VoiceUnderTest (Voice::Cowbell) {}

    void renderModel (std::vector<float>& block)
    {
        // 12 bytes per sample is three float buffers. The extra 64 bytes cover the rounding
        // prepare applies, at most 3 samples (36 bytes) over.
        chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { 12 * block.size() + 64 };
        voice.processVoiceBuffer (chowdsp::BufferView<float> { block.data(), (int) block.size() }, dsp::DrumVoice::ScratchArena { scratch });
    }

    /** One dry 1 ms pulse of height 1 at 48 kHz, rendered for `samples`. */
    std::vector<float> renderDryHit (int samples)
    {
        voice.prepareToPlay (48000.0, samples);
        // Resetting after prepare makes every hit start from rest, not from the previous render's
        // state.
        voice.resetVoice();
        std::vector<float> block ((size_t) samples, 0.0f);
        std::fill_n (block.begin(), 48, 1.0f);
        renderModel (block);
        return block;
    }
};

TEST_F (CowbellTest, SnappySetsTheEnvelopeCapacitor)
{
    struct Case { float snappy, farads; };
    // Capacitance is 0.5 + 2 (1 - snappy) uF, so 0.18 gives 0.5 + 2 x 0.82 = 2.14 uF.
    constexpr Case cases[] = { { 1.0f, 0.5e-6f }, { 0.0f, 2.5e-6f }, { 0.18f, 2.14e-6f } };
    voice.prepareToPlay (48000.0, 64);
    for (auto [snappy, farads] : cases)
    {
        EXPECT_NEAR (CowbellVoice::envelopeCapacitance (snappy), farads, 1.0e-6f * farads) << snappy;
        setParameter (*params.snappy, snappy);
        std::vector<float> block (64, 0.0f);
        renderModel (block);
        EXPECT_NEAR (voice.getEnvelopeCapacitance(), farads, 1.0e-6f * farads) << snappy;
    }
}

TEST_F (CowbellTest, PitchRatioSpansTwoOctavesDownAndOneUp)
{
    struct Case { float pitch, ratio; };
    // Below 0 the ratio is 4^p and above 0 it is 2^p, so -0.5 gives 0.5 and 0.5 gives sqrt 2.
    constexpr Case cases[] = { { -1.0f, 0.25f }, { 0.0f, 1.0f }, { 1.0f, 2.0f }, { -0.5f, 0.5f }, { 0.5f, 1.4142135f } };
    for (auto [pitch, ratio] : cases)
        EXPECT_NEAR (CowbellVoice::pitchRatio (pitch), ratio, 1.0e-6f) << pitch;
}

TEST_F (CowbellTest, PitchSnapMovesBothTonesToSemitonesMeasuredFromTheRender)
{
    struct Case { bool snap; float pitch; double tone1, tone2; };
    // Snapping moves 800 and 540 Hz to 783.99 and 554.37. At pitch -0.5 the halved 400 and 270 Hz
    // land on 392 and 277.18.
    const Case cases[] = { { false, 0.0f, 800.0, 540.0 }, { true, 0.0f, 783.99, 554.37 }, { true, -0.5f, 392.0, 277.18 } };
    setParameter (*params.snappy, 0.0f);
    for (const auto& c : cases)
    {
        voice.pitchSnap = c.snap;
        setParameter (*params.pitch, c.pitch);
        const auto hit = renderDryHit (9600);
        EXPECT_NEAR (measure::spectrumOf (hit, 48000.0).peakFrequency (c.tone1 - 60.0, c.tone1 + 60.0), c.tone1, 0.5) << c.snap << " " << c.pitch;
        EXPECT_NEAR (measure::spectrumOf (hit, 48000.0).peakFrequency (c.tone2 - 40.0, c.tone2 + 40.0), c.tone2, 0.5) << c.snap << " " << c.pitch;
    }
}

TEST_F (CowbellTest, LevelsScaleTheOscillatorSum)
{
    const auto full = renderDryHit (2400);
    setParameter (*params.gainOsc1, -12.0f);
    setParameter (*params.gainOsc2, -12.0f);
    const auto quiet = renderDryHit (2400);
    double fullEnergy = 0.0, quietEnergy = 0.0;
    for (size_t n = 0; n < full.size(); ++n)
        fullEnergy += full[n] * full[n], quietEnergy += quiet[n] * quiet[n];
    // -12 dB is an amplitude of 10^(-12/20) = 0.2512, matched only while everything after the
    // oscillator sum scales linearly.
    EXPECT_NEAR (std::sqrt (quietEnergy / fullEnergy), 0.2512, 0.002);
}

TEST_F (CowbellTest, ABlockWithoutAPulseLetsTheEnvelopeDecay)
{
    renderDryHit (64);

    // A block without a pulse lets the envelope decay but keeps the oscillators running.
    std::vector<float> tail (4800, 0.0f);
    renderModel (tail);
    float early = 0.0f, late = 0.0f;
    for (size_t n = 0; n < 480; ++n)
        early = std::max (early, std::abs (tail[n])), late = std::max (late, std::abs (tail[tail.size() - 1 - n]));
    EXPECT_GT (early, 0.0f);
    EXPECT_LT (late, early);
}

TEST_F (CowbellTest, PadPulseHeightAtVelocity64)
{
    voice.prepareToPlay (48000.0, 512);
    const auto [height, length] = checks::padPulse (voice);
    // 0.6270 matches 0.5 + 0.5 (64/127)^2. 48 samples are 1 ms at 48 kHz.
    EXPECT_NEAR (height, 0.6270f, 1.0e-4f);
    EXPECT_EQ (length, 48);
}

TEST_F (CowbellTest, ScratchNeedIsThreeBuffers)
{
    struct Case { int block; size_t bytes; };
    // Each buffer is rounded up to 4 samples, so 481 becomes 484 x 12 = 5808 bytes and 1 becomes 4
    // x 12 = 48 bytes.
    constexpr Case cases[] = { { 512, 6144 }, { 481, 5808 }, { 1, 48 } };
    for (auto [block, bytes] : cases)
        EXPECT_EQ (voice.prepare (48000.0, block), bytes) << block;
}
} // namespace cowbell_test
