#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** The steady-tone measures on signals and curves whose answers are known in closed form. */
namespace sound_measures_tones_test
{
using namespace vamba::test;

using vamba::test::sampleRate;

TEST (SoundMeasuresTones, ToneAmplitudeReadsEachPartialOfAMixture)
{
    // 0.7 sin (2 pi 440 t) + 0.05 sin (2 pi 1320 t + 1) + 0.2: each partial reads its own amplitude.
    std::vector<float> x (24000);
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        const auto t = (double) n / sampleRate;
        x[n] = (float) (0.7 * std::sin (2.0 * std::numbers::pi * 440.0 * t) + 0.05 * std::sin (2.0 * std::numbers::pi * 1320.0 * t + 1.0) + 0.2);
    }
    EXPECT_NEAR (measure::toneAmplitude (x, sampleRate, 440.0), 0.7, 1.0e-5);
    EXPECT_NEAR (measure::toneAmplitude (x, sampleRate, 1320.0), 0.05, 1.0e-5);
    EXPECT_NEAR (measure::toneAmplitude (x, sampleRate, 880.0), 0.0, 1.0e-5);
}

TEST (SoundMeasuresTones, SineHarmonicsOfKnownCurves)
{
    // sin^3 = (3 sin - sin 3 theta) / 4; a hard clip at 1 of a sine of amplitude 1 is the sine itself.
    const auto cube = [] (double u) { return u * u * u; };
    EXPECT_NEAR (measure::sineHarmonic (cube, 2.0, 1), 6.0, 1.0e-9);
    EXPECT_NEAR (measure::sineHarmonic (cube, 2.0, 3), 2.0, 1.0e-9);
    EXPECT_NEAR (measure::sineHarmonic (cube, 2.0, 5), 0.0, 1.0e-9);
    const auto identity = [] (double u) { return u; };
    EXPECT_NEAR (measure::sineHarmonic (identity, 0.3, 1), 0.3, 1.0e-12);
}

TEST (SoundMeasuresTones, CrossingFrequencyOfAKnownResponse)
{
    // A first-order low-pass with its corner at 1234 Hz crosses -3.0103 dB at the corner and
    // -20 dB where 1 + (f / fc)^2 = 100.
    const auto lowpassDb = [] (double hz) { return -10.0 * std::log10 (1.0 + (hz / 1234.0) * (hz / 1234.0)); };
    EXPECT_NEAR (measure::crossingFrequency (lowpassDb, 20.0, 20000.0, -10.0 * std::log10 (2.0)), 1234.0, 0.01);
    EXPECT_NEAR (measure::crossingFrequency (lowpassDb, 20.0, 20000.0, -20.0), 1234.0 * std::sqrt (99.0), 0.1);
    // Rising responses are found as well.
    const auto risingDb = [&] (double hz) { return -lowpassDb (hz); };
    EXPECT_NEAR (measure::crossingFrequency (risingDb, 20.0, 20000.0, 10.0 * std::log10 (2.0)), 1234.0, 0.01);
}
} // namespace sound_measures_tones_test
