/*
 * Tests the rimshot voice through a fixture that owns a RimVoice and its parameters. Its static
 * helpers (feedback resistance, envelope capacitance, level compensation, feedback filter) are
 * checked against worked values and closed forms. The model is then run over pulse blocks to check
 * resonator port resistances, the envelope values, scratch size, ringing across blocks, empty
 * blocks and reset. Each rendering test calls prepareToPlay first, then renderModel, which
 * processes the block in place with a fresh scratch arena.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/voices/rim.h"
#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/voice_checks.h"

namespace rim_test
{
using namespace vamba;
using dsp::RimVoice;
using dsp::RimshotResonatorWDF;
using test::setParameter;
namespace checks = test::voice_checks;

struct RimTest : ::testing::Test, test::VoiceUnderTest<RimVoice, dsp::RimParams>
{
    RimTest() : VoiceUnderTest (Voice::Rimshot) {}

    /** Runs the model alone over `block`, as the voice's block does after its trigger. */
    void renderModel (std::vector<float>& block)
    {
        // Eight bytes per sample plus 64: for 512 samples that is 4160 bytes, just above the 4096
        // that prepare reports for a 512-sample block.
        chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { 8 * block.size() + 64 };
        voice.processVoiceBuffer (chowdsp::BufferView<float> { block.data(), (int) block.size() }, dsp::DrumVoice::ScratchArena { scratch });
    }

    // The default is a 1 ms pulse at 48 kHz (48 samples) of height 1, followed by zeros.
    static std::vector<float> pulseBlock (int length, int pulseLength = 48, float height = 1.0f)
    {
        std::vector<float> block ((size_t) length, 0.0f);
        std::fill_n (block.begin(), pulseLength, height);
        return block;
    }
};

// At 48 kHz, 4.7 nF gives about 2216.3 ohms.
double capacitorResistance (double c, double fs) { return 1.0 / (2.0 * c * fs); }

TEST_F (RimTest, ResonatorsTakeTheirFeedbackResistanceFromPitch)
{
    // Both rows fit Rfb = r + 1e6 (1 - p): 500010 + 600000 and 300000 + 300000.
    EXPECT_FLOAT_EQ (RimVoice::feedbackResistance (500010.0f, 0.4f), 1100010.0f);
    EXPECT_FLOAT_EQ (RimVoice::feedbackResistance (300000.0f, 0.7f), 600000.0f);

    // At the defaults the two junctions see Rfb = 1100010 and 600000 ohms.
    voice.prepareToPlay (48000.0, 512);
    // A block is rendered before the resonators are read, so the values checked are the ones the
    // model used.
    auto block = pulseBlock (512);
    renderModel (block);
    const auto fs = 48000.0;
    // The first resonator uses two 4.7 nF capacitors and 5000 ohms, the second 2.2 nF, 4 nF and
    // 880 ohms. The relative tolerance allows for float rounding.
    const auto expected1 = RimshotResonatorWDF::ImpedanceCalc::upPortResistance (1100010.0, capacitorResistance (4.7e-9, fs), capacitorResistance (4.7e-9, fs), 5000.0);
    const auto expected2 = RimshotResonatorWDF::ImpedanceCalc::upPortResistance (600000.0, capacitorResistance (2.2e-9, fs), capacitorResistance (4e-9, fs), 880.0);
    EXPECT_NEAR (voice.getResonator (0).getUpPortResistance(), expected1, 2.0e-6 * expected1);
    EXPECT_NEAR (voice.getResonator (1).getUpPortResistance(), expected2, 2.0e-6 * expected2);
}

TEST_F (RimTest, SnappySetsTheEnvelopeCapacitor)
{
    struct Case { float snappy; float farads; };
    // The capacitance falls as snappy rises, from about 1 uF at 0 to about 8.9 nF at 1.
    constexpr Case cases[] = { { 0.0f, 1.005e-6f }, { 0.5f, 1.57587890625e-7f }, { 1.0f, 8.90625e-9f } };
    voice.prepareToPlay (48000.0, 512);
    for (auto [snappy, farads] : cases)
    {
        EXPECT_NEAR (RimVoice::envelopeCapacitance (snappy), farads, 1.0e-6f * farads) << snappy;
        setParameter (*params.snappy, snappy);
        std::vector<float> block (64, 0.0f);
        renderModel (block);
        EXPECT_NEAR (voice.getEnvelopeCapacitance(), farads, 1.0e-6f * farads) << snappy;
        // The envelope resistance is the capacitor's port resistance: at snappy 1, 1 / (2 x
        // 8.90625e-9 x 48000) is about 1169.6 ohms, with 0.2 % tolerance.
        EXPECT_NEAR (voice.getEnvelopeResistance(), 1.0f / (2.0f * farads * 48000.0f), 1.0e-3f / (farads * 48000.0f)) << snappy;
    }
}

TEST_F (RimTest, CutoffLiftsTheLevel)
{
    struct Case { float cutoff; float lift; };
    // The three rows fit 2 (cutoff / 500)^1.5, for example 2 x 10^1.5 = 63.2455 at 5 kHz.
    constexpr Case cases[] = { { 500.0f, 2.0f }, { 2000.0f, 16.0f }, { 5000.0f, 63.245553f } };
    for (auto [cutoff, lift] : cases)
        EXPECT_NEAR (RimVoice::levelCompensation (cutoff), lift, 1.0e-5f * lift) << cutoff;
}

TEST_F (RimTest, FeedbackFiltersFollowDecayAndCutoff)
{
    struct Case { float decay, cutoff, fs; };
    constexpr Case cases[] = { { 0.0f, 4000.1f, 48000.0f }, { 0.4f, 4000.1f, 48000.0f }, { 1.0f, 100.0f, 44100.0f }, { 0.7f, 10000.0f, 96000.0f } };
    for (auto [decay, cutoff, fs] : cases)
    {
        const auto filter = RimVoice::feedbackCoefficients (cutoff, 2.0f * decay, fs);
        // At 4000.1 Hz and 48 kHz, t is about 0.268 and 1 / t about 3.732. At decay 0.4 that gives
        // b0 = b1 of about 0.169 and a1 of about -0.577, whose DC gain is 0.8.
        const auto t = std::tan (3.14159265 * cutoff / fs); // K / w = 1 / t
        EXPECT_NEAR (filter.b0, 2.0 * decay / (1.0 + 1.0 / t), 1.0e-6) << decay;
        EXPECT_EQ (filter.b0, filter.b1);
        EXPECT_NEAR (filter.a1, (1.0 - 1.0 / t) / (1.0 + 1.0 / t), 1.0e-6) << decay;
        // DC gain b0 + b1 over 1 + a1: the feedback gain 2 x decay.
        EXPECT_NEAR ((filter.b0 + filter.b1) / (1.0f + filter.a1), 2.0f * decay, 1.0e-4f) << decay;
    }
}

TEST_F (RimTest, PadPulseHeightAtVelocity64)
{
    voice.prepareToPlay (48000.0, 512);
    // A pad pulse at velocity 64 is 48 samples of height about 0.5177.
    const auto [height, length] = checks::padPulse (voice);
    EXPECT_NEAR (height, 0.5177f, 1.0e-4f);
    EXPECT_EQ (length, 48);
}

TEST_F (RimTest, ScratchNeedIsTwoWorkBuffers)
{
    struct Case { int block; size_t bytes; };
    // The rows fit two float buffers, each rounded up to a multiple of 4 samples: 481 becomes 484,
    // and 484 x 4 bytes x 2 = 3872; 1 becomes 4, giving 32.
    constexpr Case cases[] = { { 512, 4096 }, { 481, 3872 }, { 1, 32 } };
    for (auto [block, bytes] : cases)
        EXPECT_EQ (voice.prepare (48000.0, block), bytes) << block;
}

TEST_F (RimTest, KeepsRingingThroughASilentBlock)
{
    voice.prepareToPlay (48000.0, 256);
    auto first = pulseBlock (256);
    renderModel (first);
    std::vector<float> second (256, 0.0f);
    // The second block has no input, so any output there comes from state carried over from the
    // first block.
    renderModel (second);
    float peak = 0.0f;
    for (auto x : second)
        peak = std::max (peak, std::abs (x));
    EXPECT_GT (peak, 1.0e-3f);
}

TEST_F (RimTest, EmptyBlockChangesNoSignal)
{
    voice.prepareToPlay (48000.0, 256);
    auto reference = pulseBlock (256);
    renderModel (reference);

    RimVoice other { params, nullptr };
    other.prepareToPlay (48000.0, 256);
    std::vector<float> empty;
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { 4096 };
    // A zero-length block must leave the state untouched, so the next pulse reproduces the
    // reference exactly.
    other.processVoiceBuffer (chowdsp::BufferView<float> { empty.data(), 0 }, dsp::DrumVoice::ScratchArena { scratch });
    auto block = pulseBlock (256);
    // The arena is cleared so the real block gets the whole 4096 bytes.
    scratch.clear();
    other.processVoiceBuffer (chowdsp::BufferView<float> { block.data(), 256 }, dsp::DrumVoice::ScratchArena { scratch });
    EXPECT_EQ (block, reference);
}

TEST_F (RimTest, ResetRecoversFromANonFiniteSample)
{
    voice.prepareToPlay (48000.0, 256);
    auto reference = pulseBlock (256);
    renderModel (reference);

    voice.resetVoice();
    auto broken = pulseBlock (256);
    // The NaN lands inside the pulse, where it can enter the resonator state.
    broken[3] = std::numeric_limits<float>::quiet_NaN();
    renderModel (broken);
    // Only this reset stands between the NaN and the next block; the check below requires every
    // sample to be finite again and the peak to return to within 0.05 of the reference.
    voice.resetVoice();

    auto block = pulseBlock (256);
    renderModel (block);
    for (size_t n = 0; n < block.size(); ++n)
        ASSERT_TRUE (std::isfinite (block[n])) << n;
    EXPECT_NEAR (*std::max_element (block.begin(), block.end()), *std::max_element (reference.begin(), reference.end()), 0.05f);
}
} // namespace rim_test
