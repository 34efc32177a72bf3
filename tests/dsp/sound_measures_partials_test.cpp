#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

namespace sound_measures_partials_test
{
using namespace vamba::test;
using vamba::test::sampleRate;

/** 0.9 e^(-t / tau) sin (2 pi f t + phase), `seconds` long. */
std::vector<float> dampedSineForBands (double hz, double tau, double seconds, double phase)
{
    std::vector<float> x ((std::size_t) (seconds * sampleRate));
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        const auto t = (double) n / sampleRate;
        x[n] = (float) (0.9 * std::exp (-t / tau) * std::sin (2.0 * std::numbers::pi * hz * t + phase));
    }
    return x;
}

TEST (SoundMeasuresPartials, BandDecayFollowsOnePartialOfTwo)
{
    // A slow 300 Hz ring under a fast 3 kHz one: each band keeps its own decay. e^(-t / tau) falls
    // 20 log10 (e) / tau dB per second.
    auto x = dampedSineForBands (300.0, 0.2, 1.0, 0.3);
    const auto high = dampedSineForBands (3000.0, 0.05, 1.0, 1.1);
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] += high[n];
    const auto perTau = 20.0 * std::log10 (std::exp (1.0));
    EXPECT_NEAR (measure::bandDecayRate (x, sampleRate, 200.0, 400.0, 0.0, 0.6, 0.05), perTau / 0.2, 0.01 * perTau / 0.2);
    EXPECT_NEAR (measure::bandDecayRate (x, sampleRate, 2500.0, 3500.0, 0.0, 0.3, 0.02), perTau / 0.05, 0.01 * perTau / 0.05);
}

TEST (SoundMeasuresPartials, RingAmplitudeWhateverItsPhase)
{
    // 0.9 e^(-t / tau) at t = 5 ms, for a fast ring (40 dB in 10 ms) at any phase.
    constexpr double hz = 396.0, tau = 0.0022;
    const auto fall = 20.0 * std::log10 (std::exp (1.0)) / tau;
    for (double phase : { 0.0, 0.7, 2.0, 4.1 })
    {
        const auto x = dampedSineForBands (hz, tau, 0.03, phase);
        EXPECT_NEAR (measure::ringAmplitude (x, sampleRate, hz, fall, 0.005, 0.002, 0.012), 0.9 * std::exp (-0.005 / tau), 1.0e-4) << phase;
    }
}
} // namespace sound_measures_partials_test
