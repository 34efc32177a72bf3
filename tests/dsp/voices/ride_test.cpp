/*
 * Tests the ride voice through a fixture that prepares the rig at 48 kHz and renders one
 * full-velocity pad press dry, in fixed blocks. A helper reduces a rendered hit to where it
 * sounds, its zero crossings and its energy's mean time. The tests check the pad pulse, scratch
 * sizing, the repitch ratio, the bell's level and waveform, the dry onset delay, how repitch
 * stretches a hit, stability at extreme settings and the attack fade length. Each test prepares
 * the rig before it presses or reads prepared values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/voices/ride.h"
#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/voice_checks.h"

namespace ride_test
{
using namespace vamba;
using test::setParameter;
namespace checks = test::voice_checks;

// The rig, voice and params used in every test come from the VoiceUnderTest base, built here for
// the ride.
struct RideTest : ::testing::Test, test::VoiceUnderTest<dsp::RideVoice, dsp::RideParams>
{
    RideTest() : VoiceUnderTest (Voice::Ride) {}

    /** One pad press at full velocity, rendered dry in blocks of `blockSize` for `seconds`. */
    std::vector<float> renderDryHit (double seconds, int blockSize = 480)
    {
        rig.prepare (48000.0, blockSize);
        // Velocity on, with what the pad-pulse test reads as the sqrt 0.25 floor, so a press at
        // 127 gives the full range.
        voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
        rig.press (127);
        // The block count truncates: 0.05 s in blocks of 64 is 2400 / 64 = 37.5, so 37 blocks and
        // 2368 samples.
        return rig.renderBlocks ((int) (seconds * 48000.0 / blockSize), blockSize, false);
    }
};

/** Where a hit sounds: the first and last sample above `share` of its peak, and the zero
    crossings between them. */
struct Extent
{
    int first = -1, last = -1, crossings = 0;
    /** The energy's mean time from the hit, in samples: sum n x^2 / sum x^2. */
    double energyCentre = 0.0;
};

// The centre divides by the total energy, so callers pass hits that are not all silent. If no
// sample passes the threshold, first and last stay -1 and no crossings are counted.
Extent extentOf (const std::vector<float>& x, float share)
{
    float peak = 0.0f;
    for (auto v : x)
        peak = std::max (peak, std::abs (v));
    Extent e;
    for (int n = 0; n < (int) x.size(); ++n)
    {
        // The test is strict: with share 0.01 and a peak of 0.8, a sample must exceed 0.008.
        if (std::abs (x[(size_t) n]) > share * peak)
        {
            if (e.first < 0)
                e.first = n;
            e.last = n;
        }
    }
    double energy = 0.0, moment = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        energy += (double) x[n] * x[n];
        moment += (double) n * x[n] * x[n];
    }
    e.energyCentre = moment / energy;
    // Starting at 1 or later keeps n - 1 a valid index. A zero sample counts with the non-negative
    // side.
    for (int n = std::max (e.first, 1); n <= e.last; ++n)
        e.crossings += (x[(size_t) n - 1] < 0.0f) != (x[(size_t) n] < 0.0f) ? 1 : 0;
    return e;
}

TEST_F (RideTest, PadPressAtVelocity64HasItsHeight)
{
    rig.prepare (48000.0, 512);
    const auto [height, length] = checks::padPulse (voice);
    EXPECT_NEAR (height, 0.6270f, 1.0e-4f) << "floor sqrt 0.25 raised by (64/127)^2";
    EXPECT_EQ (length, 48) << "the trigger's own 1 ms";
}

TEST_F (RideTest, ScratchNeedCoversThreeInternalBlocks)
{
    struct Case
    {
        int block;
        size_t internalPadded; // ceil (2.75 x block), up to a multiple of four
    };
    // For example 33 x 2.75 = 90.75, which rounds up to 91 and then to the multiple of four 92,
    // while 512 x 2.75 = 1408 is already one.
    constexpr Case cases[] = { { 512, 1408 }, { 480, 1320 }, { 33, 92 } };
    for (auto [block, internalPadded] : cases)
    {
        const auto need = rig.prepare (48000.0, block);
        // Three float buffers of the padded length: 3 x 4 x 1408 = 16896 bytes for blocks of 512.
        EXPECT_EQ (voice.scratchBytes, 3u * 4u * internalPadded) << block;
        // What prepare reports must cover the voice's scratch and at least one more block of
        // floats.
        EXPECT_GE (need, voice.scratchBytes + 4u * (size_t) block) << block;
    }
}

TEST_F (RideTest, RepitchRatioTable)
{
    struct Case
    {
        float repitch, ratio;
    };
    // Each ratio is 2.5 to the power repitch: 2.5^-1 = 0.4 and 2.5^0.5 = 1.5811388.
    constexpr Case cases[] = { { 0.0f, 1.0f }, { -1.0f, 0.4f }, { 1.0f, 2.5f }, { 0.5f, 1.5811388f } };
    for (auto [repitch, ratio] : cases)
    {
        setParameter (*params.repitch.repitch, repitch);
        rig.prepare (48000.0, 256);
        EXPECT_NEAR (voice.repitchFactor, ratio, 1.0e-5f) << repitch;
    }
}

TEST_F (RideTest, BellLevelFollowsItsRange)
{
    struct Case
    {
        float ring, gain;
    };
    // -100 dB is silence; -36 dB and -24 dB through the fast conversion (within 0.3 %).
    constexpr Case cases[] = { { 0.0f, 0.0f }, { 0.5f, 0.015848932f }, { 1.0f, 0.063095734f } };
    for (auto [ring, gain] : cases)
        EXPECT_NEAR (voice.bellGain (ring), gain, gain * 0.003f) << ring;
    EXPECT_EQ (voice.bellGain (0.0f), 0.0f);
}

TEST_F (RideTest, BellIsATriangleAtItsFrequency)
{
    dsp::RideBellOscillator bell;
    bell.sampleRate = 48000.0f;
    bell.restart();
    bell.setFrequency (1000.0f); // 48 samples a period
    float lowest = 0.0f, highest = 0.0f;
    int rises = 0;
    // 4800 samples at 1000 Hz span 100 periods, so about 100 rises through zero.
    float last = bell.step();
    for (int n = 1; n < 4800; ++n)
    {
        const auto y = bell.step();
        lowest = std::min (lowest, y);
        highest = std::max (highest, y);
        rises += (last < 0.0f && y >= 0.0f) ? 1 : 0;
        last = y;
    }
    // The first difference averages the slope over a step: the corners land at 1 - 2f/fs.
    EXPECT_NEAR (highest, 1.0f - 1.0f / 24.0f, 1.0e-3f);
    EXPECT_NEAR (lowest, -1.0f + 1.0f / 24.0f, 1.0e-3f);
    EXPECT_NEAR (rises, 100, 1);
}

TEST_F (RideTest, FirstDrySampleComesAtLeast16SamplesAfterTheHit)
{
    for (const auto block : { 64, 480, 512 })
    {
        const auto x = renderDryHit (0.05, block);
        int first = -1;
        // The loop stops at the first nonzero sample.
        for (int n = 0; n < (int) x.size() && first < 0; ++n)
            if (x[(size_t) n] != 0.0f)
                first = n;
        EXPECT_GE (first, 16) << block;
        EXPECT_LT (first, 64) << block;
    }
}

TEST_F (RideTest, RepitchMinusOneMakesTheRide2_5TimesLowerAndLonger)
{
    // Long decay so the tail is long enough to measure well.
    setParameter (*params.decay, 200.0f);
    const auto plain = extentOf (renderDryHit (2.0), 0.01f);
    setParameter (*params.repitch.repitch, -1.0f);
    // A ratio of 0.4 stretches the hit 2.5 times, so three seconds hold what two held before.
    const auto slow = extentOf (renderDryHit (3.0), 0.01f);

    // The energy's mean time is a quarter of the 200 ms envelope decay after the hit (e^4 squared).
    EXPECT_NEAR (plain.energyCentre / 48000.0, 0.025, 0.006);
    EXPECT_NEAR (slow.energyCentre / plain.energyCentre, 2.5, 0.2);

    const auto plainLength = (float) (plain.last - plain.first);
    const auto slowLength = (float) (slow.last - slow.first);

    // Crossings per sample inside the extent follow the ring's frequency, so their ratio should
    // match the repitch ratio 0.4.
    const auto plainRate = (float) plain.crossings / plainLength;
    const auto slowRate = (float) slow.crossings / slowLength;
    EXPECT_NEAR (slowRate / plainRate, 0.4f, 0.05f);
}

TEST_F (RideTest, ExtremeSettingsStayFiniteAtLowRates)
{
    setParameter (*params.ring_cutoff, 20000.0f);
    setParameter (*params.noise_cutoff, 20000.0f);
    setParameter (*params.cutoff, 12000.0f);
    setParameter (*params.noise_q, 5.0f);
    setParameter (*params.ring, 1.0f);
    setParameter (*params.noise_level, 6.0f);
    for (const auto repitch : { -1.0f, 1.0f })
    {
        setParameter (*params.repitch.repitch, repitch);
        // A low sample rate with an odd block size of 333.
        const auto life = checks::renderOneHit (rig, 22050.0, 333, false);
        EXPECT_TRUE (life.finite) << repitch;
        EXPECT_LT (life.peak, 10.0f) << repitch;
        EXPECT_TRUE (life.silentAfterwards) << repitch;
    }
}

TEST_F (RideTest, AttackFadeLengthFollowsItsControl)
{
    struct Case
    {
        double fs;
        float attackMs;
        int length;
    };
    constexpr Case cases[] = { { 48000.0, 4.0001f, 192 }, { 44100.0, 10.0f, 441 }, { 96000.0, 0.0f, 0 } };
    for (auto [fs, attackMs, length] : cases)
    {
        setParameter (*params.attack, attackMs);
        rig.prepare (fs, 256);
        rig.press();
        rig.render (256);
        // The fade length is attackMs x fs / 1000: 4.0001 x 48 gives 192, 10 x 44.1 gives 441 and
        // 0 ms gives 0.
        EXPECT_EQ (voice.getFader().getFadeLength(), length) << fs;
    }
}
} // namespace ride_test
