/*
 * Checks the block voice's knob mappings and helpers: resonator settings k, r and g, drive and
 * makeup, the output high-pass coefficients and their cutoff clamp, the pad pulse, pitch snap, how
 * tone changes are taken up, and scratch sizes. The fixture wraps the voice in VoiceUnderTest, and
 * renderModel runs the voice's buffer processing directly. Settings are read back only after a
 * render, so each test prepares the voice, sets parameters, renders, and only then reads the
 * getters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/voices/block.h"
#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/voice_checks.h"

namespace block_test
{
using namespace vamba;
using dsp::BlockVoice;
using test::setParameter;
namespace checks = test::voice_checks;

struct BlockTest : ::testing::Test, test::VoiceUnderTest<BlockVoice, dsp::BlockParams>
{
    BlockTest() : VoiceUnderTest (Voice::Block) {}

    /** Runs the model alone over `block`, as the voice's block does after its trigger. */
    void renderModel (std::vector<float>& block)
    {
        // Room for one float per sample plus slack: the drive buffer needs 4 bytes a sample
        // rounded up to 16, plus 16 more (see the scratch-size test).
        chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { 4 * block.size() + 64 };
        voice.processVoiceBuffer (chowdsp::BufferView<float> { block.data(), (int) block.size() }, dsp::DrumVoice::ScratchArena { scratch });
    }
};

TEST (BlockPulseShaper, ShapesARectangularPulse)
{
    dsp::BlockPulseShaper shaper;
    shaper.setLoadResistance (6666667.0f);
    shaper.setLeakResistance (1333333376.0f);
    shaper.prepare (48000.0f);
    // From rest, a zero input gives exactly zero before any pulse.
    EXPECT_EQ (shaper.processSample (0.0f), 0.0f);

    std::vector<float> out;
    for (int n = 0; n < 100; ++n)
        out.push_back (shaper.processSample (n < 48 ? 1.0f : 0.0f));
    // One sample late: the output is read before the downward pass.
    EXPECT_NEAR (out[1], 0.9998f, 2.0e-4f);
    // The input falls at n = 48, but the output lags one sample, so out[48] is still the pulse,
    // having sagged about 1% from 0.9998.
    EXPECT_NEAR (out[48], 0.990f, 1.0e-3f);
    // After the pulse, the output swings below zero by about the same amount it sagged.
    EXPECT_NEAR (out[49], -0.0101f, 5.0e-4f);
}

TEST_F (BlockTest, DefaultsGiveTheResonatorAndDrive)
{
    voice.prepareToPlay (48000.0, 512);
    std::vector<float> block (64, 0.0f);
    renderModel (block);
    // At the defaults k = 0.95 × 0.7 = 0.665 and g = tan (π × 1500.01 / 48000) = 0.0984921.
    const auto settings = voice.getResonatorSettings();
    EXPECT_NEAR (settings.k, 0.665f, 1.0e-6f);
    EXPECT_NEAR (settings.r, 0.12711f, 2.0e-5f);
    EXPECT_NEAR (settings.g, 0.0984921f, 1.0e-6f);
    EXPECT_NEAR (voice.getDrive(), 0.21825f, 2.0e-5f);
    EXPECT_EQ (voice.getMakeup(), 2.0f);
}

TEST_F (BlockTest, DecayAndToneMappings)
{
    struct DecayCase { float decay, r; };
    // Decay 0 puts r at the top of its range; decay 1 gives the lowest damping the knob reaches.
    constexpr DecayCase decays[] = { { 0.0f, 1.0f }, { 0.72f, 0.12711f }, { 1.0f, 0.018938f } };
    struct ToneCase { float tone, drive, makeup; };
    // Makeup is 2 max (t^0.75, 1): at t = 10 it is 2 × 10^0.75 = 11.2468, and at t ≤ 1 it stays 2.
    constexpr ToneCase tones[] = { { 0.0f, 10.0f, 11.2468f }, { 0.5f, 1.0f, 2.0f }, { 1.0f, 0.05f, 2.0f } };

    voice.prepareToPlay (48000.0, 512);
    for (auto [decay, r] : decays)
    {
        setParameter (*params.decay, decay);
        std::vector<float> block (64, 0.0f);
        renderModel (block);
        EXPECT_NEAR (voice.getResonatorSettings().r, r, 2.0e-5f) << decay;
    }
    for (auto [tone, drive, makeup] : tones)
    {
        // toneDrive and makeupGain are static, so these mappings need no render, unlike r and k.
        EXPECT_NEAR (BlockVoice::toneDrive (params, tone), drive, 1.0e-4f * drive) << tone;
        EXPECT_NEAR (BlockVoice::makeupGain (BlockVoice::toneDrive (params, tone)), makeup, 1.0e-4f * makeup) << tone;
    }
    setParameter (*params.fb, 1.0f);
    std::vector<float> block (64, 0.0f);
    renderModel (block);
    EXPECT_NEAR (voice.getResonatorSettings().k, 0.95f, 1.0e-6f);
}

TEST_F (BlockTest, HighPassCoefficientsAndTheCutoffClamp)
{
    // g = tan (π 450 / 48000) = 0.029461; a1 = 1 / (1 + g (g + √2)) = 0.959203; ak = (g + √2) a1 =
    // 1.384777.
    const auto hp = BlockVoice::highPassCoefficients (450.0f, 48000.0f);
    EXPECT_NEAR (hp.g, 0.0294610f, 1.0e-7f);
    EXPECT_NEAR (hp.a1, 0.959203f, 1.0e-6f);
    EXPECT_NEAR (hp.a2, 0.0282590f, 1.0e-7f);
    EXPECT_NEAR (hp.a3, 0.000832538f, 1.0e-9f);
    EXPECT_NEAR (hp.ak, 1.384777f, 1.0e-6f);

    // Above 0.49 fs the cutoff stays at 0.49 fs.
    EXPECT_NEAR (BlockVoice::highPassCoefficients (30000.0f, 44100.0f).g, std::tan (std::numbers::pi * 0.49), 1.0e-5 * 31.82);
}

TEST_F (BlockTest, PadPulseHeightAndWidth)
{
    voice.prepareToPlay (48000.0, 512);
    const auto [height, length] = checks::padPulse (voice);
    EXPECT_NEAR (height, 0.3472f, 1.0e-4f);
    // 96 samples is 2 ms at 48 kHz.
    EXPECT_EQ (length, 96);
}

TEST_F (BlockTest, PitchSnapMovesTheFrequencyToASemitone)
{
    struct Case { bool snap; float hz; };
    // Snapped, 1500.01 Hz moves to 1479.9777 Hz, which is 440 × 2^(21/12).
    constexpr Case cases[] = { { false, 1500.01f }, { true, 1479.9777f } };
    voice.prepareToPlay (48000.0, 512);
    for (auto [snap, hz] : cases)
    {
        voice.pitchSnap = snap;
        std::vector<float> block (64, 0.0f);
        renderModel (block);
        EXPECT_NEAR (voice.getFrequency(), hz, 1.0e-3f) << snap;
        // g must follow the snapped frequency, not the knob's.
        EXPECT_NEAR (voice.getResonatorSettings().g, std::tan (std::numbers::pi * hz / 48000.0), 1.0e-6) << snap;
    }
}

TEST_F (BlockTest, ToneRampsWhileSoundingAndJumpsWhileSilent)
{
    rig.prepare (48000.0, 480);
    rig.press (127);
    rig.render (480);
    setParameter (*params.tone, 0.0f);
    // One 10 ms block after the change, the drive is between the old 0.21825 and the new 10, so it
    // ramps.
    rig.render (480);
    EXPECT_GT (voice.getDrive(), 0.21825f);
    EXPECT_LT (voice.getDrive(), 10.0f);
    for (int b = 0; b < 5; ++b) // 0.05 s
        rig.render (480);
    EXPECT_NEAR (voice.getDrive(), 10.0f, 1.0e-4f);

    // Renders until the first of render's results turns false, which the test takes as the voice
    // having gone silent.
    while (rig.render (480).first) {}
    setParameter (*params.tone, 1.0f);
    // This block lets the silent voice take up the new tone before the next press.
    rig.render (480);
    rig.press (127);
    rig.render (480);
    // The drive is exactly the new value after one block, with no ramp from 10.
    EXPECT_NEAR (voice.getDrive(), 0.05f, 1.0e-6f);
}

TEST_F (BlockTest, ScratchNeedIsOneAlignedDriveBuffer)
{
    struct Case { int block; size_t bytes; };
    // Bytes are 4 × block rounded up to 16, plus 16: 512 gives 2048 + 16 = 2064, 481 gives 1936 +
    // 16 = 1952, and 1 gives 16 + 16 = 32.
    constexpr Case cases[] = { { 512, 2064 }, { 481, 1952 }, { 1, 32 } };
    for (auto [block, bytes] : cases)
        EXPECT_EQ (voice.prepare (48000.0, block), bytes) << block;
}
} // namespace block_test
