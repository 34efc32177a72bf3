#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** The measurement kit's whole-sound measures (energy by band, the change between two renders,
    decay slope, a repetition's period, the stray from an expected sound) and the reference curves
    the sound tests hold them against. */
namespace sound_measures_whole_sound_test
{
using namespace vamba::test;

using vamba::test::sampleRate;

/** A sine of `hz` dying away as e^(-t / tau), `seconds` long. */
std::vector<float> dyingSine (double hz, double tau, double seconds)
{
    std::vector<float> x ((std::size_t) (seconds * sampleRate));
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        const auto t = (double) n / sampleRate;
        x[n] = (float) (std::exp (-t / tau) * std::sin (2.0 * std::numbers::pi * hz * t));
    }
    return x;
}

/** y = (1 - a) x + a y[n-1]: a one-pole low-pass of |H|^2 = (1 - a)^2 / (1 - 2a cos w + a^2). */
std::vector<float> onePole (const std::vector<float>& x, double a)
{
    std::vector<float> y (x.size());
    double state = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n)
        y[n] = (float) (state = (1.0 - a) * x[n] + a * state);
    return y;
}

/** A unit click followed by silence, `length` samples. */
std::vector<float> click (std::size_t length)
{
    std::vector<float> x (length, 0.0f);
    x[0] = 1.0f;
    return x;
}

TEST (WholeSoundMeasures, BandEnergyKeepsParseval)
{
    // A click carries energy 1 spread evenly: each band holds its share of the 24 kHz.
    const auto x = click (4096);
    EXPECT_NEAR (measure::bandEnergy (x, sampleRate, 0.0, 24000.0), 1.0, 1.0e-9);
    EXPECT_NEAR (measure::bandEnergy (x, sampleRate, 6000.0, 12000.0), 0.25, 0.002);
}

TEST (WholeSoundMeasures, BandGainIsAFiltersResponse)
{
    // The one-pole's response to a click, against the click: its power response at the band.
    constexpr double a = 0.9;
    const auto x = click (8192);
    const auto y = onePole (x, a);
    for (const auto hz : { 100.0, 1000.0, 10000.0 })
    {
        const auto w = 2.0 * std::numbers::pi * hz / sampleRate;
        const auto expected = 10.0 * std::log10 ((1.0 - a) * (1.0 - a) / (1.0 - 2.0 * a * std::cos (w) + a * a));
        EXPECT_NEAR (measure::bandGainDb (x, y, sampleRate, 0.99 * hz, 1.01 * hz), expected, 0.01) << hz;
    }
}

TEST (WholeSoundMeasures, DecaySlopeIsTheExponentialsRate)
{
    // e^(-t / tau) falls by D dB in D ln 10 / 20 tau.
    constexpr double tau = 0.08;
    const auto x = dyingSine (1000.0, tau, 1.5);
    EXPECT_NEAR (measure::decayBetween (x, sampleRate, 10.0, 50.0), 40.0 * std::log (10.0) / 20.0 * tau, 0.002);
    EXPECT_NEAR (measure::decayBetween (x, sampleRate, 20.0, 40.0), 20.0 * std::log (10.0) / 20.0 * tau, 0.002);
    EXPECT_LT (measure::decayBetween (dyingSine (1000.0, 10.0, 0.2), sampleRate, 10.0, 50.0), 0.0);
}

TEST (WholeSoundMeasures, WholeSpectrumFindsADyingPartial)
{
    // The dying sine is its own window: its peak sits at its frequency.
    for (const auto hz : { 604.1, 2171.3 })
        EXPECT_NEAR (measure::wholeSpectrumOf (dyingSine (hz, 0.02, 0.5), sampleRate).peakFrequency (0.9 * hz, 1.1 * hz), hz, 0.002 * hz) << hz;
}

TEST (WholeSoundMeasures, AutocorrelationFindsARepetitionsPeriod)
{
    // Noise plus itself 37.5 samples later (half of each neighbour): the period is 37.5.
    std::vector<float> x (48000);
    std::uint32_t state = 1u;
    std::vector<float> white (x.size() + 64);
    for (auto& v : white)
    {
        state = state * 196314165u + 907633515u;
        v = (float) (state >> 8) / 16777216.0f - 0.5f;
    }
    for (std::size_t n = 40; n < x.size(); ++n)
        x[n] = white[n] + 0.5f * (white[n - 37] + white[n - 38]);
    EXPECT_NEAR (measure::autocorrelationPeakLag (x, 30.0, 45.0), 37.5, 0.1);
}

TEST (WholeSoundMeasures, StrayIsTheDifferencesLevel)
{
    // A copy 1 % too loud strays by 20 log10 0.01 = -40 dB.
    std::vector<double> expected (1000);
    std::vector<float> x (1000);
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        expected[n] = std::sin (0.1 * (double) n);
        x[n] = (float) (1.01 * expected[n]);
    }
    EXPECT_NEAR (measure::strayDb (expected, x), -40.0, 0.01);
}

TEST (ReferenceCurves, SecondOrderFiltersAndRanges)
{
    // At the corner both filters give Q (-3 dB at Q = 1/sqrt2); an octave past it they fall to
    // 1 / |1 - 4 + 2j / Q| (analog; the pre-warping shifts it a little at 48 kHz).
    EXPECT_NEAR (measure::toDb (measure::lowPassGain (1000.0, 1000.0, 0.70710678, sampleRate)), -3.0103, 1.0e-3);
    EXPECT_NEAR (measure::highPassGain (2000.0, 2000.0, 5.0, sampleRate), 5.0, 1.0e-9);
    EXPECT_NEAR (measure::lowPassGain (2000.0, 1000.0, 1.0, 1.0e9), 1.0 / std::hypot (3.0, 2.0), 1.0e-6);
    EXPECT_NEAR (measure::highPassGain (500.0, 1000.0, 1.0, 1.0e9), 0.25 / std::hypot (0.75, 0.5), 1.0e-6);

    // A centred range gives its centre at the middle and its ends at 0 and 1.
    EXPECT_NEAR (measure::centredRangeValue (300.0, 10000.0, 1700.0, 0.5), 1700.0, 1.0e-9);
    EXPECT_NEAR (measure::centredRangeValue (300.0, 10000.0, 1700.0, 1.0), 10000.0, 1.0e-9);
    EXPECT_NEAR (measure::centredRangeValue (-100.0, -24.0, -36.0, 0.0), -100.0, 1.0e-9);

    // The follower over a pulse: 1 - pole^W after W samples; then one step at the attack or the release.
    const auto attack = measure::followerPole (1.0, sampleRate), release = measure::followerPole (100.0, sampleRate);
    EXPECT_NEAR (attack, std::exp (-1.0 / 48.0), 1.0e-12);
    const auto keeps = measure::pulseFollower (48, 1.0, attack, release, 49, true);
    const auto compares = measure::pulseFollower (48, 1.0, attack, release, 49, false);
    EXPECT_NEAR (keeps[47], 1.0 - std::pow (attack, 48.0), 1.0e-12);
    EXPECT_NEAR (keeps[48], keeps[47] * attack, 1.0e-12);
    EXPECT_NEAR (compares[48], compares[47] * release, 1.0e-12);
}
} // namespace sound_measures_whole_sound_test
