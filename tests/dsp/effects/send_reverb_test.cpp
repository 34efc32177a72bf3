/*
 * Checks the send reverb through the shared rig: how long the pre-delay is for a rhythm or a time
 * at a given tempo, that it holds back the whole tail, and idling when no send input arrives or
 * once a tail dies. It also checks the silent return floor, line lengths drawn anew or pinned by
 * seed, undamped line filters that reduce to gains, the width split, and that processing does not
 * allocate. Each test builds its own rig, sets parameters, calls prepare, then drives blocks
 * through process or impulse_response.
 */
#include <gtest/gtest.h>

#include "dsp/effects/send_reverb.h"
#include "dsp/params/reverb_params.h"
#include "testing/send_reverb_rig.h"
#include "testing/set_parameter.h"
#include "tests/support/alloc_counter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace send_reverb_test
{
using vamba::test::setParameter;
using namespace vamba::dsp;

constexpr double fs = 48000.0;
constexpr int blockSize = 480;

/** A reverb with its own parameters and a stereo send bus, run block by block as the mixer does. */
using ReverbRig = vamba::test::SendReverbRig;

// Largest absolute sample over both channels; an all-silent bus gives exactly 0, which the floor
// test compares against.
float block_peak (const std::array<std::vector<float>, 2>& bus)
{
    float peak = 0.0f;
    for (const auto& channel : bus)
        for (auto x : channel)
            peak = std::max (peak, std::abs (x));
    return peak;
}

struct PreDelayCase
{
    bool sync;
    float rhythm, milliseconds;
    double tempo;
    // Expected delay in samples at 48 kHz, kept as float so EXPECT_FLOAT_EQ compares it directly
    // with predelay_samples.
    float samples;
};

// NaN and infinity are passed as tempos; the cases expect them to count as 120 BPM, like zero and
// negative tempos.
constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
constexpr auto inf = std::numeric_limits<double>::infinity();

// Worked case: "1/8" is half a beat, so at 120 BPM it lasts 0.5 x 60 / 120 = 0.25 s, or 12000
// samples. The last free case gives 330 ms x 48 = 15840 at tempo 0, so without sync the tempo
// plays no part.
const PreDelayCase preDelayCases[] = {
    { true, 4.0f, 0.0f, 120.0, 12000.0f }, // "1/8" at 120 BPM: 0.25 s
    { true, -1.0f, 0.0f, 120.0, 3000.0f }, // "1/32": 0.0625 s
    { true, 1.9f, 0.0f, 120.0, 6000.0f }, // trunc (2.9) = 2, "1/16": 0.125 s
    { true, 5.0f, 0.0f, 120.0, 18000.0f }, // "1/8 D": 0.375 s
    { true, 4.0f, 0.0f, 60.0, 24000.0f },
    { true, 4.0f, 0.0f, 0.0, 12000.0f }, // tempos a host should not send count as 120 BPM
    { true, 4.0f, 0.0f, -90.0, 12000.0f },
    { true, 4.0f, 0.0f, nan, 12000.0f },
    { true, 4.0f, 0.0f, inf, 12000.0f },
    { true, 5.0f, 0.0f, 30.0, 65532.0f }, // 1.5 s does not fit: the longest whole-window delay
    { false, 4.0f, 0.0f, 120.0, 1.0f }, // 0 ms still delays by one sample
    { false, 4.0f, 100.0f, 120.0, 4800.0f },
    { false, 4.0f, 330.0f, 0.0, 15840.0f },
};

TEST (ReverbSend, PreDelayFollowsRhythmOrTime)
{
    ReverbRig rig;
    rig.prepare();
    // One rig is prepared once and the parameters change between cases, so predelay_samples must
    // read the current parameters without a new preparation.
    for (const auto& c : preDelayCases)
    {
        rig.set_sync (c.sync);
        setParameter (*rig.params.predelay_rhythm, c.rhythm);
        setParameter (*rig.params.predelay, c.milliseconds);
        EXPECT_FLOAT_EQ (rig.reverb->predelay_samples (c.tempo), c.samples) << c.sync << " " << c.rhythm << " " << c.milliseconds << " " << c.tempo;
    }
}

TEST (ReverbSend, SyncedPreDelayHoldsBackTheWholeTail)
{
    ReverbRig rig;
    rig.set_sync (true);
    setParameter (*rig.params.predelay_rhythm, 4.0f);
    rig.prepare();

    // 40 blocks of 480 samples: 0.4 s of response.
    const auto ir = rig.impulse_response (40);
    // The shortest line is at least a thirteenth of a 100 ms base size (less 10 % of sway).
    const auto silentUntil = 12000 + (size_t) (0.9 * 100.0 / 13.0 * 48.0);
    for (size_t n = 0; n < silentUntil; ++n)
        ASSERT_EQ (ir[1][n], 0.0f) << n;
    // ...and the longest at most the largest base size (126 ms) plus its sway.
    const auto peakBefore = [&] (size_t end) { return *std::max_element (ir[1].begin() + (long) silentUntil, ir[1].begin() + (long) end); };
    // 1.1 x 126 x 48 = 6652.8 truncates to 6652, so some sample in 12332 to 18652 must be
    // non-zero.
    EXPECT_GT (peakBefore (12000 + (size_t) (1.1 * 126.0 * 48.0)), 0.0f);
}

TEST (ReverbSend, StaysIdleAndUntouchedWithoutSendInput)
{
    ReverbRig rig;
    rig.prepare();
    const std::vector<float> marker (blockSize, 0.5f);
    for (int b = 0; b < 50; ++b)
    {
        // The send is flagged inactive and both pointers point at a constant 0.5 block.
        rig.process (marker.data(), marker.data(), false);
        ASSERT_FALSE (rig.reverb->is_active());
        // Nothing was processed: the bus still holds what the block held.
        ASSERT_EQ (rig.bus[0], marker);
        ASSERT_EQ (rig.bus[1], marker);
    }
}

TEST (ReverbSend, WakesOnAnImpulseAndIdlesAfterItsTailDies)
{
    ReverbRig rig;
    setParameter (*rig.params.decay, 300.0f);
    setParameter (*rig.params.level, 0.0f); // gain 1: the bus peak is the reverb's own peak
    rig.prepare();

    std::vector<float> impulse (blockSize, 0.0f);
    impulse[0] = 1.0f;
    rig.process (impulse.data(), impulse.data(), true);
    ASSERT_TRUE (rig.reverb->is_active());

    float previousPeak = block_peak (rig.bus);
    int processedSamples = blockSize;
    const auto minimumAwake = (int) (0.35 * fs);
    bool wentIdle = false;
    for (int b = 1; b < 2000 && ! wentIdle; ++b)
    {
        rig.process (nullptr, nullptr, false);
        // The expected rule: the reverb goes idle on the block after one whose peak fell below
        // 1e-5, but only once more than 0.35 s (16800 samples) has already been processed;
        // processedSamples counts the blocks before this one.
        const auto shouldIdle = previousPeak < 0.00001f && processedSamples > minimumAwake;
        ASSERT_EQ (rig.reverb->is_active(), ! shouldIdle) << "block " << b;
        wentIdle = shouldIdle;
        previousPeak = block_peak (rig.bus);
        processedSamples += blockSize;
    }
    EXPECT_TRUE (wentIdle);
    EXPECT_GT (processedSamples, minimumAwake);
}

TEST (ReverbSend, ReturnLevelAtItsFloorIsSilent)
{
    ReverbRig rig;
    setParameter (*rig.params.level, -60.0f);
    rig.prepare();
    const auto ir = rig.impulse_response (20);
    // At -60 dB the return is exact silence, yet the reverb is still active after 20 blocks, so a
    // silent return alone does not put it to sleep here.
    EXPECT_EQ (block_peak (ir), 0.0f);
    EXPECT_TRUE (rig.reverb->is_active());
}

void expect_in_slices (const chowdsp::Reverb::DefaultFDNConfig& fdn)
{
    for (int k = 0; k < ReverbSend::numLines; ++k)
    {
        const auto m = fdn.delay_multipliers[(size_t) k];
        EXPECT_GE (m, (float) (k + 1) / 13.0f) << k;
        EXPECT_LT (m, (float) (k + 2) / 13.0f) << k;
    }
}

TEST (ReverbSend, EveryPreparationDrawsNewLineLengthsInTheirSlices)
{
    ReverbRig rig;
    // With an unpinned seed, two preparations of the same rig must give different multipliers,
    // each still in its slice.
    rig.prepare (false);
    const auto first = rig.reverb->get_fdn_config().delay_multipliers;
    expect_in_slices (rig.reverb->get_fdn_config());
    rig.prepare (false);
    expect_in_slices (rig.reverb->get_fdn_config());
    EXPECT_NE (rig.reverb->get_fdn_config().delay_multipliers, first);
}

TEST (ReverbSend, PinnedSeedGivesTheSameLineLengths)
{
    ReverbRig rig;
    rig.prepare (true);
    const auto first = rig.reverb->get_fdn_config().delay_multipliers;
    rig.prepare (true);
    EXPECT_EQ (rig.reverb->get_fdn_config().delay_multipliers, first);
}

TEST (ReverbSend, WithoutDampingEveryLineFilterIsAPlainGain)
{
    ReverbRig rig;
    rig.prepare();
    // Two blocks at the default damping leave filter 0 with a non-zero feedback coefficient.
    const auto ir = rig.impulse_response (2); // awake, damped
    EXPECT_NE (rig.reverb->get_fdn_config().decay_filters[0].a1, 0.0f);

    setParameter (*rig.params.damp_amount, 0.0f);
    // Ten blocks of 480 samples are 4800 samples, twice the 2400 of a 0.05 s glide.
    for (int b = 0; b < 10; ++b) // 0.1 s: the 0.05 s glides have settled
        rig.process (nullptr, nullptr, true);
    for (const auto& c : rig.reverb->get_fdn_config().decay_filters)
    {
        EXPECT_EQ (c.b1, 0.0f);
        EXPECT_EQ (c.a1, 0.0f);
        // With b1 and a1 zero, each filter is just b0, a gain strictly between 0 and 1.
        EXPECT_GT (c.b0, 0.0f);
        EXPECT_LT (c.b0, 1.0f);
    }
}

TEST (ReverbSend, WidthSpreadsOddAndEvenLinesOrFoldsThemToMono)
{
    ReverbRig wide, mono;
    setParameter (*wide.params.damp_width, 1.0f);
    setParameter (*mono.params.damp_width, 0.0f);
    wide.prepare();
    mono.prepare();
    const auto w = wide.impulse_response (10);
    const auto m = mono.impulse_response (10);

    EXPECT_GT (block_peak (m), 0.0f);
    EXPECT_EQ (m[0], m[1]);
    // The network runs alike; width only splits its sum: mono = (left + right of wide) / sqrt 2.
    for (size_t n = 0; n < w[0].size(); ++n)
        ASSERT_NEAR (m[0][n], 0.70710678f * (w[0][n] + w[1][n]), 1e-5f) << n;
}

TEST (ReverbSend, ProcessingAndResetDoNotAllocate)
{
    ReverbRig rig;
    rig.set_sync (true);
    rig.prepare();
    std::mt19937 random { 7 };
    std::uniform_real_distribution<float> noise { -1.0f, 1.0f };
    std::vector<float> left (blockSize), right (blockSize);
    for (auto& x : left)
        x = noise (random);
    for (auto& x : right)
        x = noise (random);

    // The counter is created after prepare, so only the 200 blocks, the reset and the idle blocks
    // afterwards are counted. During the blocks the size parameter keeps changing, the send
    // switches off every third block and the synced tempo alternates between 90 and 140.
    vamba::test::AllocationCounter counter;
    for (int b = 0; b < 200; ++b)
    {
        setParameter (*rig.params.size, (float) (b % 10) / 10.0f); // keep the glides moving
        rig.process (left.data(), right.data(), b % 3 != 0, b % 2 == 0 ? 90.0 : 140.0);
    }
    rig.reverb->reset();
    for (int b = 0; b < 20; ++b)
        rig.process (nullptr, nullptr, false);
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace send_reverb_test
