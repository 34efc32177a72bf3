/*
 * Tests the kick tone filter's cutoff glide and its frequency response. After prepare(), a new
 * cutoff is reached over 2400 samples at 48 kHz, multiplying by one fixed factor each sample and
 * landing exactly on the target. skip() advances that glide without audio, and reset() jumps
 * straight to the target. A change within one float step, or any change made before prepare(),
 * needs no glide. The response is unity at DC and half power at the cutoff.
 */
#include "dsp/voices/kick_tone_filter.h"

#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace kick_tone_filter_test
{
using vamba::dsp::KickToneFilter;
void processOne (KickToneFilter& filter, float& sample)
{
    filter.processBlock (chowdsp::BufferView<float> { &sample, 1 });
}

// The cutoff is set before prepare(), so the filter starts at it with no glide pending.
KickToneFilter preparedAt (float cutoff, float fs = 48000.0f)
{
    KickToneFilter filter;
    filter.setCutoff (cutoff);
    filter.prepare (fs);
    return filter;
}

TEST (KickToneFilter, GlidesOver50msByOneFactorPerSample)
{
    auto filter = preparedAt (3000.0f);
    filter.setCutoff (1500.0f);

    // The factor is 0.5^(1/2400), so 2400 steps halve 3000 Hz to 1500 Hz.
    const double factor = std::pow (0.5, 1.0 / 2400.0);
    float previous = filter.getCurrentCutoff();
    EXPECT_EQ (previous, 3000.0f);
    // Only steps 1 to 2399 are checked against the factor. The 2400th step is checked apart below,
    // because it must snap exactly onto the target.
    for (int step = 1; step < 2400; ++step)
    {
        float x = 0.0f;
        processOne (filter, x);
        const auto current = filter.getCurrentCutoff();
        ASSERT_NEAR (current / previous, factor, 1.0e-6) << step;
        // The tolerance is relative, since a repeated float product drifts slowly from the exact
        // power.
        ASSERT_NEAR (current, 3000.0 * std::pow (factor, step), 5.0e-4 * current) << step;
        previous = current;
    }
    float x = 0.0f;
    processOne (filter, x);
    EXPECT_EQ (filter.getCurrentCutoff(), 1500.0f);
    EXPECT_EQ (filter.getRemainingGlideSteps(), 0);
}

TEST (KickToneFilter, ChangesWithinFloatToleranceAndBeforePreparation)
{
    auto prepared = preparedAt (3000.0f);
    // This asks for one float step above 3000, a change within the filter's tolerance, so no glide
    // starts and the cutoff stays at 3000.
    prepared.setCutoff (std::nextafter (3000.0f, 4000.0f));
    float x = 0.0f;
    processOne (prepared, x);
    EXPECT_EQ (prepared.getRemainingGlideSteps(), 0);
    EXPECT_EQ (prepared.getCurrentCutoff(), 3000.0f);

    KickToneFilter unprepared; // no ramp length yet: the cutoff jumps
    unprepared.setCutoff (1500.0f);
    processOne (unprepared, x);
    EXPECT_EQ (unprepared.getCurrentCutoff(), 1500.0f);
    EXPECT_EQ (unprepared.getRemainingGlideSteps(), 0);
}

TEST (KickToneFilter, SilentUpkeepAdvancesTheGlide)
{
    struct Case
    {
        int skipped;
        double expectedCutoff;
        int remaining;
    };
    // Skipping 1200 samples is half the ramp: 3000 x 0.5^0.5 = 2121.3 Hz, with 1200 steps left.
    // Skipping 10000 samples must clamp at 1500 Hz rather than overshoot.
    const Case cases[] = {
        { 1200, 3000.0 * std::pow (0.5, 0.5), 1200 },
        { 2400, 1500.0, 0 },
        { 10000, 1500.0, 0 },
    };
    for (const auto& c : cases)
    {
        auto filter = preparedAt (3000.0f);
        filter.setCutoff (1500.0f);
        filter.skip (c.skipped);
        EXPECT_NEAR (filter.getCurrentCutoff(), c.expectedCutoff, 1.0e-3 * c.expectedCutoff) << c.skipped;
        EXPECT_EQ (filter.getRemainingGlideSteps(), c.remaining) << c.skipped;
    }
}

TEST (KickToneFilter, ResetJumpsToTheTarget)
{
    auto filter = preparedAt (3000.0f);
    filter.setCutoff (1500.0f);
    float x = 0.0f;
    // The single sample starts the glide, so reset() is tested while a glide is truly in progress.
    processOne (filter, x);
    ASSERT_GT (filter.getRemainingGlideSteps(), 0);
    filter.reset();
    EXPECT_EQ (filter.getCurrentCutoff(), 1500.0f);
    EXPECT_EQ (filter.getRemainingGlideSteps(), 0);
}

TEST (KickToneFilter, UnityAtDcAndHalfPowerAtTheCutoff)
{
    struct Case
    {
        float cutoff, fs;
    };
    constexpr Case cases[] = { { 3000.0f, 48000.0f }, { 300.0f, 44100.0f }, { 7000.0f, 96000.0f } };
    for (auto [cutoff, fs] : cases)
    {
        auto dc = preparedAt (cutoff, fs);
        // 20000 samples of a held 1 are enough for each cutoff, down to 300 Hz at 44.1 kHz, to
        // settle within 1e-5 of unity.
        std::vector<float> ones (20000, 1.0f);
        dc.processBlock (chowdsp::BufferView<float> { ones.data(), (int) ones.size() });
        EXPECT_NEAR (ones.back(), 1.0f, 1.0e-5f) << cutoff;

        auto tone = preparedAt (cutoff, fs);
        // The first 4800 samples are skipped so the filter's start-up transient stays out of the
        // measurement.
        constexpr int settle = 4800, length = 48000;
        std::vector<float> sine (settle + length);
        const auto w = 2.0 * std::numbers::pi * cutoff / fs;
        for (size_t n = 0; n < sine.size(); ++n)
            sine[n] = (float) std::sin (w * (double) n);
        tone.processBlock (chowdsp::BufferView<float> { sine.data(), (int) sine.size() });
        std::complex<double> correlation {};
        for (int n = settle; n < settle + length; ++n)
            correlation += (double) sine[(size_t) n] * std::polar (2.0 / length, -w * n);
        EXPECT_NEAR (std::abs (correlation), std::sqrt (0.5), 2.0e-3) << cutoff;
    }
}

TEST (KickToneFilter, ProcessingAllocatesNothing)
{
    auto filter = preparedAt (3000.0f);
    filter.setCutoff (1000.0f);
    // The glide to 1000 Hz is pending, so the counted block also runs the per-sample cutoff
    // updates.
    std::vector<float> block (512, 1.0f);
    vamba::test::AllocationCounter counter;
    filter.processBlock (chowdsp::BufferView<float> { block.data(), (int) block.size() });
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace kick_tone_filter_test
