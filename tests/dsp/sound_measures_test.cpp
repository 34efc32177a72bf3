#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/sound_measures.h"

namespace sound_measures_test
{
using namespace vamba::test;
constexpr double rate = 48000.0;

std::vector<float> sine (double hz, double amplitude, double seconds, double decaySeconds = 0.0)
{
    std::vector<float> x ((std::size_t) (seconds * rate));
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        const auto t = (double) n / rate;
        const auto envelope = decaySeconds > 0.0 ? std::exp (-t / decaySeconds) : 1.0;
        x[n] = (float) (amplitude * envelope * std::sin (2.0 * std::numbers::pi * hz * t));
    }
    return x;
}

TEST (SoundMeasures, FindsAPartialBetweenBins)
{
    for (double hz : { 55.3, 1234.5, 9876.1 })
        EXPECT_NEAR (measure::peakFrequency (sine (hz, 0.5, 1.0), rate, 0.0, 1.0), hz, 0.05) << hz;
}

TEST (SoundMeasures, TimesAnExponentialDecay)
{
    // e^(-t / tau) falls by 40 dB at t = tau ln 100, by 60 dB at tau ln 1000.
    constexpr double tau = 0.1;
    const auto x = sine (440.0, 0.8, 1.5, tau);
    EXPECT_NEAR (measure::decayTime (x, rate, 40.0), tau * std::log (100.0), 0.003);
    EXPECT_NEAR (measure::decayTime (x, rate, 60.0), tau * std::log (1000.0), 0.003);
    EXPECT_LT (measure::decayTime (sine (440.0, 0.8, 0.5), rate, 40.0), 0.0); // never decays
}

TEST (SoundMeasures, SplitsEnergyByBand)
{
    // Two sines: the RMS of each band is its own sine's amplitude / sqrt 2.
    auto x = sine (1000.0, 0.6, 1.0);
    const auto high = sine (5000.0, 0.2, 1.0);
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] += high[n];
    EXPECT_NEAR (measure::bandRms (x, rate, 800.0, 1200.0), 0.6 / std::sqrt (2.0), 0.006);
    EXPECT_NEAR (measure::bandRms (x, rate, 4000.0, 6000.0), 0.2 / std::sqrt (2.0), 0.002);
    EXPECT_NEAR (measure::bandRms (x, rate, 2000.0, 3000.0), 0.0, 0.001);
}

TEST (SoundMeasures, FindsTheCornerOfAFilter)
{
    // y = (1 - a) x + a y[n-1] is 3 dB down where 1 - 2a cos w + a^2 = 2 (1 - a)^2. Its impulse
    // response sits mid-frame, where the analysis window is flat, so the spectrum is |H| itself.
    constexpr double a = 0.9;
    const auto w = std::acos ((1.0 + a * a - 2.0 * (1.0 - a) * (1.0 - a)) / (2.0 * a));
    const auto cornerHz = w * rate / (2.0 * std::numbers::pi);

    std::vector<float> response ((std::size_t) rate);
    double y = 1.0 - a;
    for (auto n = response.size() / 2; n < response.size(); ++n, y *= a)
        response[n] = (float) y;

    const auto edges = measure::spectrumOf (response, rate).edgesBelowPeak (20.0, 20000.0, 3.0);
    EXPECT_NEAR (edges.highHz, cornerHz, 0.01 * cornerHz);
}
} // namespace sound_measures_test
