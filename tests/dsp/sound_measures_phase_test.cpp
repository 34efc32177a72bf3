#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** The phase and two-tone measures on responses and curves whose answers are known in closed form. */
namespace sound_measures_phase_test
{
using namespace vamba::test;

using vamba::test::sampleRate;

TEST (SoundMeasuresPhase, GroupDelayOfAPureDelayIsItsLengthAtEveryFrequency)
{
    std::vector<float> h (64, 0.0f);
    h[7] = 0.5f;
    for (double hz : { 50.0, 1000.0, 15000.0 })
        EXPECT_NEAR (measure::groupDelaySamples (h, sampleRate, hz), 7.0, 1.0e-9) << hz;
}

TEST (SoundMeasuresPhase, GroupDelayOfAOnePoleLowPass)
{
    // y[n] = (1 - p) x[n] + p y[n-1]: at DC the delay is p / (1 - p); at Nyquist -p / (1 + p).
    constexpr double pole = 0.9;
    std::vector<float> h (4000);
    for (std::size_t n = 0; n < h.size(); ++n)
        h[n] = (float) ((1.0 - pole) * std::pow (pole, (double) n));
    EXPECT_NEAR (measure::groupDelaySamples (h, sampleRate, 0.0), pole / (1.0 - pole), 1.0e-3);
    EXPECT_NEAR (measure::groupDelaySamples (h, sampleRate, sampleRate / 2.0), -pole / (1.0 + pole), 1.0e-3);
}

TEST (SoundMeasuresPhase, SineProductsOfKnownCurves)
{
    // u v = a b sin theta sin phi; u^3 v holds (3/4) a^3 b sin theta sin phi - (1/4) a^3 b sin 3theta sin phi.
    const auto product = [] (double u, double v) { return u * v; };
    const auto cubed = [] (double u, double v) { return u * u * u * v; };
    EXPECT_NEAR (measure::sineProduct (product, 0.5, 2.0, 1, 1), 1.0, 1.0e-9);
    EXPECT_NEAR (measure::sineProduct (product, 0.5, 2.0, 1, 3), 0.0, 1.0e-9);
    EXPECT_NEAR (measure::sineProduct (cubed, 2.0, 0.5, 1, 1), 0.75 * 8.0 * 0.5, 1.0e-9);
    EXPECT_NEAR (measure::sineProduct (cubed, 2.0, 0.5, 3, 1), 0.25 * 8.0 * 0.5, 1.0e-9);
}
} // namespace sound_measures_phase_test
