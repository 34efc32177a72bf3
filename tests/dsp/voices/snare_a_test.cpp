/*
 * Checks snare voice A against worked numbers: the pad pulse, the scratch bytes it asks for, how
 * size, range and ratio place its body and overtone, the pitch envelope after one pulse, the
 * output clip, the decay of its noise floor, stability with the noise cutoff above Nyquist, pitch
 * snap and a steady repitch queue. The fixture binds a voice and its parameters through
 * VoiceUnderTest. Each test calls rig.prepare first and then either plays the whole voice through
 * the rig or runs the core alone with renderCore. renderCore lends the core a scratch arena for
 * one in-place call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/voices/snare_a.h"
#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/voice_checks.h"

namespace snare_a_test
{
using namespace vamba;
using test::setParameter;
namespace checks = test::voice_checks;

struct SnareATest : ::testing::Test, test::VoiceUnderTest<dsp::SnareVoiceA, dsp::SnareAParams>
{
    SnareATest() : VoiceUnderTest (Voice::Snare_A) {}

    /** Runs the core alone over `block` (pulses in, voice out), as the repitch frame does. */
    void renderCore (std::vector<float>& block)
    {
        // The arena holds the voice's own scratchBytes plus 64 bytes of headroom, and it lives
        // only for this call.
        chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { voice.scratchBytes + 64 };
        dsp::DrumVoice::ScratchArena arena { scratch };
        // blockArena points at a local arena, so it is reset to null after processing; otherwise
        // the voice would keep a pointer into memory that dies when this method returns.
        voice.blockArena = &arena;
        // The block is processed in place: the pulse heights written into it come back replaced by
        // the voice output.
        voice.processVoiceRepitched (chowdsp::BufferView<float> { block.data(), (int) block.size() });
        voice.blockArena = nullptr;
    }
};

TEST_F (SnareATest, PadPressAtVelocity64HasSnareAsHeight)
{
    rig.prepare (48000.0, 512);
    const auto [height, length] = checks::padPulse (voice);
    // Worked out: the floor is sqrt 0.25 = 0.5, and (64/127)^2 ≈ 0.254 lifts it by 0.5 × 0.254,
    // giving 0.627. The pulse lasts 48 samples, which is 1 ms at 48 kHz.
    EXPECT_NEAR (height, 0.6270f, 1.0e-4f) << "floor sqrt 0.25 raised by (64/127)^2";
    EXPECT_EQ (length, 48);
}

TEST_F (SnareATest, ScratchNeedCoversModesNoiseAndTheBlock)
{
    // Internal blocks of up to ceil (1.6500001 x 512) = 845 samples, 848 when padded to four:
    // the low modes, the high modes or the noise's level ramp, and the noise, 4 bytes a sample each.
    const auto need = rig.prepare (48000.0, 512);
    // Three float buffers of 848 samples: 3 × 4 × 848 = 10176 bytes. The rig's total need must
    // exceed this by at least one 512-float block, 2048 bytes.
    EXPECT_EQ (voice.scratchBytes, 3u * 4u * 848u);
    EXPECT_GE (need, voice.scratchBytes + 4u * 512u);
}

TEST_F (SnareATest, BodyAndOvertoneFollowSizeRangeAndRatio)
{
    struct Case
    {
        float size, range, ratio, body;
    };
    // The rows fit body = 150 × (range / 150)^(1 − size). Size 1 gives 150 Hz, and size 0 gives
    // the range itself.
    constexpr Case cases[] = {
        { 0.7f, 250.0f, 1.95f, 174.84f }, // the defaults: 150 x (250 / 150)^0.3
        { 1.0f, 300.0f, 1.95f, 150.0f },
        { 0.0f, 300.0f, 1.95f, 300.0f },
        { 0.0f, 200.0f, 3.0f, 200.0f },
    };
    rig.prepare (48000.0, 256);
    for (auto [size, range, ratio, body] : cases)
    {
        setParameter (*params.snare_size, size);
        setParameter (*params.modes01_range, range);
        setParameter (*params.modes01_m1mult, ratio);
        // Each case renders a fresh silent block so that the new settings take effect before the
        // frequencies are read.
        std::vector<float> block (256, 0.0f);
        renderCore (block);
        EXPECT_NEAR (voice.getBodyMode().frequency, body, 0.01f) << size << " " << range;
        EXPECT_NEAR (voice.getOvertoneMode().frequency, ratio * body, 0.02f) << size << " " << range;
    }
    EXPECT_NEAR (1.95f * 174.84f, 340.94f, 0.01f);
}

TEST_F (SnareATest, OnePulseLiftsThePitchEnvelope)
{
    rig.prepare (48000.0, 256);
    std::vector<float> block (48, 1.0f); // 1 ms of height 1 at repitch factor 1
    renderCore (block);
    // The envelope rises as 1 − exp(−n / 192) over n pulsed samples. After 48 samples that is 1 −
    // e^(−0.25) ≈ 0.2212.
    EXPECT_NEAR (voice.getPitchEnvelope(), 0.2212f, 0.0005f) << "1 - exp (-48 / 192)";
    // That pitch envelope lifts the body to about 3.876 × 174.84 ≈ 678 Hz.
    EXPECT_NEAR (voice.getBodyMode().frequency / 174.84f, 3.876f, 0.01f);
}

TEST_F (SnareATest, CoreOutputStaysInsideTheClip)
{
    setParameter (*params.noise_level, 6.0f);
    setParameter (*params.exmodes_level, 12.0f);
    rig.prepare (48000.0, 512);
    float peak = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        // The first four blocks (2048 samples) are all pulse at height 1, and the remaining 16
        // blocks let the tail ring out.
        std::vector<float> block (512, b < 4 ? 1.0f : 0.0f);
        renderCore (block);
        for (auto x : block)
            peak = std::max (peak, std::abs (x));
    }
    EXPECT_GT (peak, 0.5f);
    EXPECT_LT (peak, 1.0005f) << "the clip's vector estimate may pass 1 by a few parts in 10^4";
}

TEST_F (SnareATest, WithoutPulsesTheNoiseFloorDecaysAway)
{
    rig.prepare (48000.0, 480);
    // The reset makes the first block start with the floor's step.
    voice.resetVoice();
    float first = 0.0f, last = 0.0f;
    // 100 blocks of 480 samples make 1 s at 48 kHz.
    for (int b = 0; b < 100; ++b)
    {
        std::vector<float> block (480, 0.0f);
        renderCore (block);
        const auto peak = std::abs (*std::max_element (block.begin(), block.end(), [] (float a, float c) { return std::abs (a) < std::abs (c); }));
        if (b == 0)
            first = peak;
        last = peak;
    }
    EXPECT_GT (first, 0.0f) << "the floor's step at the start";
    EXPECT_LT (last, 1.0e-5f);
}

TEST_F (SnareATest, NoiseCutoffAboveNyquistStaysStable)
{
    setParameter (*params.noise_cutoff, 20000.0f);
    // 20 kHz lies above Nyquist at both rates: 16 kHz and 22.05 kHz.
    for (const auto rate : { 32000.0, 44100.0 })
    {
        const auto life = checks::renderOneHit (rig, rate, 256, false);
        EXPECT_TRUE (life.finite) << rate;
        EXPECT_LT (life.peak, 1.0005f) << rate;
    }
}

TEST_F (SnareATest, PitchSnapDoesNotTouchSnareA)
{
    // A second voice is built on the same parameters and construction arena, with only pitchSnap
    // set differently, and gets its own rig.
    dsp::SnareVoiceA snapped { params, &constructionArena };
    snapped.voiceIndex = Voice::Snare_A;
    snapped.pitchSnap = true;
    test::VoiceRig snappedRig { snapped };

    const auto plain = checks::renderOneHit (rig, 48000.0, 512, false).samples;
    const auto withSnap = checks::renderOneHit (snappedRig, 48000.0, 512, false).samples;
    EXPECT_EQ (plain, withSnap);
}

TEST_F (SnareATest, QueueStaysSteadyAtTheDefaultRepitch)
{
    rig.prepare (48000.0, 512);
    // The default repitch factor is 1.5^0.23 ≈ 1.098.
    EXPECT_NEAR (voice.repitchFactor, std::pow (1.5f, 0.23f), 1.0e-6f);
    voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };

    int lowest = 128, highest = 0, soundingBlocks = 0;
    for (int b = 0; b < 3000; ++b)
    {
        // 12 blocks of 512 samples are 6144 samples, 128 ms at 48 kHz. Over the 3000 blocks (about
        // 32 s) the queue count must stay between 12 and 20.
        if (b % 12 == 0) // a hit about every 125 ms keeps the voice sounding
            rig.press();
        soundingBlocks += rig.render (512).first ? 1 : 0;
        lowest = std::min (lowest, voice.queueCount);
        highest = std::max (highest, voice.queueCount);
    }
    EXPECT_EQ (soundingBlocks, 3000);
    EXPECT_GE (lowest, 12);
    EXPECT_LE (highest, 20);
}
} // namespace snare_a_test
