#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** The ring, envelope and band measures on signals whose answers are known in closed form. */
namespace sound_measures_rings_test
{
using namespace vamba::test;

using vamba::test::sampleRate;

/** a e^(-t / tau) sin (2 pi f t + phase), `seconds` long. */
std::vector<float> dampedSine (double hz, double tau, double seconds, double amplitude = 1.0, double phase = 0.3)
{
    std::vector<float> x ((std::size_t) (seconds * sampleRate));
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        const auto t = (double) n / sampleRate;
        x[n] = (float) (amplitude * std::exp (-t / tau) * std::sin (2.0 * std::numbers::pi * hz * t + phase));
    }
    return x;
}

TEST (SoundMeasuresRings, ZeroCrossingsOfASineFallEveryPeriod)
{
    // sin (2 pi f t + phase) rises through zero at t = (k - phase / 2 pi) / f.
    constexpr double hz = 110.0, phase = 0.3;
    const auto x = dampedSine (hz, 1.0e9, 0.1, 1.0, phase);
    const auto rising = measure::zeroCrossings (x, sampleRate, 0.0, 0.1);
    ASSERT_EQ (rising.size(), 11u);
    for (std::size_t k = 0; k < rising.size(); ++k)
        EXPECT_NEAR (rising[k], ((double) k + 1.0 - phase / (2.0 * std::numbers::pi)) / hz, 2.0e-6) << k;
    EXPECT_EQ (measure::zeroCrossings (x, sampleRate, 0.0, 0.1, false).size(), 11u);
}

TEST (SoundMeasuresRings, ADampedSinesFrequencyAndDecay)
{
    // e^(-t / tau) falls by 20 / (ln 10 tau) dB per second.
    struct Case
    {
        double hz, tau;
    };
    for (auto [hz, tau] : { Case { 55.0, 0.1 }, Case { 174.6, 0.005 }, Case { 1234.5, 0.02 } })
    {
        const auto x = dampedSine (hz, tau, 8.0 * tau + 0.05);
        EXPECT_NEAR (measure::ringFrequency (x, sampleRate, 0.0, 6.0 * tau), hz, 1.0e-3 * hz) << hz;
        const auto rate = 20.0 / (std::log (10.0) * tau);
        EXPECT_NEAR (measure::ringDecayRate (x, sampleRate, 0.0, 6.0 * tau), rate, 0.01 * rate) << hz;
    }
}

TEST (SoundMeasuresRings, EnvelopeFallAndTheTimeBelowThePeak)
{
    constexpr double tau = 0.05;
    const auto x = dampedSine (1000.0, tau, 0.5);
    const auto envelope = measure::rmsEnvelope (x, sampleRate, 5.0);
    EXPECT_NEAR (measure::fallRate (envelope, 0.001, 0.05, 0.3), 20.0 / (std::log (10.0) * tau), 1.0);
    // 40 dB below its loudest window (the first) is tau ln 100 later.
    EXPECT_NEAR (measure::timeBelowPeak (x, sampleRate, 40.0), tau * std::log (100.0), 0.002);
    EXPECT_LT (measure::timeBelowPeak (dampedSine (1000.0, 1.0e9, 0.2), sampleRate, 40.0), 0.0);
}

TEST (SoundMeasuresRings, CentroidOfTwoSines)
{
    // Powers 0.5^2 and 0.25^2 at 1 and 3 kHz: centred at (0.25 x 1000 + 0.0625 x 3000) / 0.3125.
    auto x = dampedSine (1000.0, 1.0e9, 1.0, 0.5);
    const auto high = dampedSine (3000.0, 1.0e9, 1.0, 0.25);
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] += high[n];
    EXPECT_NEAR (measure::spectrumOf (x, sampleRate).centroid (500.0, 4000.0), 1400.0, 2.0);
}

TEST (SoundMeasuresRings, ZeroPhaseFiltersKeepTimingAndSquareTheGain)
{
    // A Butterworth pair run both ways: 1/2 at the corner, no shift of the crossings.
    for (double hz : { 500.0, 2000.0 })
    {
        const auto x = dampedSine (hz, 1.0e9, 0.5);
        const auto low = measure::zeroPhaseLowpass (x, sampleRate, hz);
        const auto high = measure::zeroPhaseHighpass (x, sampleRate, hz);
        const auto middle = measure::slice (low, sampleRate, 0.2, 0.3);
        EXPECT_NEAR (measure::peak (middle), 0.5, 0.01) << hz;
        EXPECT_NEAR (measure::peak (measure::slice (high, sampleRate, 0.2, 0.3)), 0.5, 0.01) << hz;
        const auto before = measure::zeroCrossings (x, sampleRate, 0.2, 0.3), after = measure::zeroCrossings (low, sampleRate, 0.2, 0.3);
        ASSERT_EQ (before.size(), after.size());
        for (std::size_t k = 0; k < before.size(); ++k)
            EXPECT_NEAR (after[k], before[k], 1.0e-6) << hz;
    }
}
} // namespace sound_measures_rings_test
