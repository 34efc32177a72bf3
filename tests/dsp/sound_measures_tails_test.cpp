#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** The measurement kit's decay of a reverberant tail, on noise that dies away at a known rate, and
    the delay between two renders. */
namespace sound_measures_tails_test
{
using namespace vamba::test;

using vamba::test::sampleRate;

/** Noise falling `dbPerSecond`, `seconds` long. */
std::vector<float> dyingNoise (double dbPerSecond, double seconds, std::uint32_t seed)
{
    auto x = noise ((std::size_t) (seconds * sampleRate), 1.0f, seed);
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] *= (float) measure::fromDb (-dbPerSecond * (double) n / sampleRate);
    return x;
}

struct TailCase
{
    double leftDbPerSecond, rightDbPerSecond, expected;
};

constexpr TailCase tailCases[] = {
    { 20.0, 20.0, 20.0 },
    { 60.0, 60.0, 60.0 },
    // Equal at the start, the slower channel soon holds nearly all the energy still to come.
    { 40.0, 80.0, 40.0 },
};

TEST (TailMeasures, EnergyDecayRateIsTheTailsFall)
{
    for (auto [leftRate, rightRate, expected] : tailCases)
    {
        // Long enough to fall 80 dB below the start of the fitted stretch's end.
        const auto seconds = 120.0 / std::min (leftRate, rightRate);
        const std::vector<std::vector<float>> tail { dyingNoise (leftRate, seconds, 1u), dyingNoise (rightRate, seconds, 2u) };
        EXPECT_NEAR (measure::energyDecayRate (tail, sampleRate, 10.0, 40.0), expected, 0.01 * expected) << leftRate << " " << rightRate;
    }
}

TEST (TailMeasures, EnergyDecayRateOfSilenceIsZero)
{
    const std::vector<std::vector<float>> silence { std::vector<float> (4800, 0.0f) };
    EXPECT_EQ (measure::energyDecayRate (silence, sampleRate, 5.0, 35.0), 0.0);
}
TEST (TailMeasures, DelayBetweenFindsTheShiftUnderAWeakerSwayingCopy)
{
    // The delayed render: the reference 137 samples later, plus a copy half as loud at 150.
    const auto reference = noise (4800, 1.0f, 3u);
    std::vector<float> delayed (6000, 0.0f);
    for (std::size_t n = 0; n < reference.size(); ++n)
    {
        delayed[n + 137] += reference[n];
        delayed[n + 150] += 0.5f * reference[n];
    }
    EXPECT_EQ (measure::delayBetween (reference, delayed, 100, 200), 137);
    EXPECT_EQ (measure::delayBetween (delayed, reference, -200, -100), -137);
}
} // namespace sound_measures_tails_test
