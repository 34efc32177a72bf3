#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/sound_measures.h"

using namespace vamba::test;

namespace
{
constexpr double ringRate = 48000.0;

/** A e^(-t / tau) sin (2 pi f t + phase), `seconds` long. */
std::vector<float> dampedSine (double hz, double tau, double seconds, double phase = 0.3)
{
    std::vector<float> x ((std::size_t) (seconds * ringRate));
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        const auto t = (double) n / ringRate;
        x[n] = (float) (0.9 * std::exp (-t / tau) * std::sin (2.0 * std::numbers::pi * hz * t + phase));
    }
    return x;
}

struct RingCase
{
    double hz, tau;
};

// From a slow low ring to a fast high one; e^(-t / tau) falls 20 log10 (e) / tau dB per second.
constexpr RingCase ringCases[] = { { 65.0, 0.5 }, { 457.3, 0.0024 }, { 1500.0, 0.0045 }, { 2317.0, 0.01 } };
} // namespace

TEST (RingMeasures, ReadAPolesFrequencyAndDecay)
{
    for (auto [hz, tau] : ringCases)
    {
        const auto x = dampedSine (hz, tau, 12.0 * tau);
        const auto dbPerSecond = -20.0 * std::log10 (std::exp (1.0)) / tau;
        EXPECT_NEAR (measure::ringFrequency (x, ringRate, tau, 8.0 * tau), hz, 1.0e-4 * hz) << hz;
        EXPECT_NEAR (measure::ringDecayRate (x, ringRate, tau, 8.0 * tau), dbPerSecond, 2.0e-3 * -dbPerSecond) << hz;
    }
}

TEST (RingMeasures, BandDecayFollowsOnePartialOfTwo)
{
    // A slow 300 Hz ring under a fast 3 kHz one: each band keeps its own decay.
    auto x = dampedSine (300.0, 0.2, 1.0);
    const auto high = dampedSine (3000.0, 0.05, 1.0, 1.1);
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] += high[n];
    const auto perTau = -20.0 * std::log10 (std::exp (1.0));
    EXPECT_NEAR (measure::bandDecayRate (x, ringRate, 200.0, 400.0, 0.0, 0.6, 0.05), perTau / 0.2, 0.01 * -perTau / 0.2);
    EXPECT_NEAR (measure::bandDecayRate (x, ringRate, 2500.0, 3500.0, 0.0, 0.3, 0.02), perTau / 0.05, 0.01 * -perTau / 0.05);
}

TEST (RingMeasures, TooShortARecordHasNoFrequency)
{
    EXPECT_EQ (measure::ringFrequency (dampedSine (100.0, 1.0, 0.005), ringRate, 0.0, 0.005), 0.0);
}
