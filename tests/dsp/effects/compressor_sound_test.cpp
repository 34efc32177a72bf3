#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "dsp/effects/compressor_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"

/** What the compressor does to a held level, held to its formulas. The detector reads the signed
    sample as d = c exp (k x), k = sqrt 5, c = 2 exp (-sqrt 5) (2 at full scale, c at silence); a
    follower takes it to a level with the attack pole exp (-1000 / (speed fs)) while it rises and
    the release pole for 3 speed, held within 10..60 ms, while it falls. The gain on the sample is

        knee (level) M,  knee = 2 p / (p + 1),  p = (2 level / T)^(1/R - 1),
        T = 10^(-36 amount / 20),  M = (1 / T)^(1 - 1/R),

    so a held input x comes out as x knee (d (x)) M. */
namespace compressor_sound_test
{
using namespace vamba;

using vamba::test::sampleRate;

const double compressorK = std::sqrt (5.0);
const double compressorC = 2.0 * std::exp (-std::sqrt (5.0));

struct CompressorRig
{
    CompressorRig (float amount, float ratio, float speedMs)
    {
        test::setParameter (*params->amount, amount);
        test::setParameter (*params->ratio, ratio);
        test::setParameter (*params->speed, speedMs);
        effect.prepareToPlay (sampleRate, 256);
        effect.updateParametersInactive(); // at the knobs without a glide
    }

    test::Signal process (test::Signal input) { return runner.process (effect, std::move (input), 256); }

    std::unique_ptr<dsp::CompressorParams> params = std::make_unique<dsp::CompressorParams> (chowdsp::StringLiteral { "snd_compressor_" }, chowdsp::StringLiteral { "snd" }, 25.0f, 0.0f);
    dsp::CompressorEffect effect { *params };
    test::EffectBlockRunner runner;
};

double compressorDetector (double x) { return compressorC * std::exp (compressorK * x); }

/** The gain the knee and the make-up give a follower level, at the knobs. */
double compressorGain (double level, double amount, double ratio)
{
    const auto threshold = std::pow (10.0, -36.0 * amount / 20.0);
    const auto p = std::pow (2.0 * level / threshold, 1.0 / ratio - 1.0);
    return 2.0 * p / (p + 1.0) * std::pow (1.0 / threshold, 1.0 - 1.0 / ratio);
}

double compressorPole (double ms) { return std::exp (-1000.0 / (ms * sampleRate)); }

struct CompressorHeldLevel
{
    float amount, ratio, level;
};

constexpr CompressorHeldLevel compressorHeldLevels[] = {
    { 0.0f, 4.0f, 0.5f },   // T = 1: only the knee, just above it
    { 0.0f, 4.0f, 0.1f },   // below the knee: the gain rises toward 2
    { 0.5f, 4.0f, 0.3f },   // T = -18 dB
    { 1.0f, 20.0f, 1.0f },  // T = -36 dB, full scale: the detector at 2
    { 0.25f, 2.0f, -0.5f }, // a negative level reads smaller
    { 0.75f, 8.0f, 0.8f },
    { 1.0f, 1.0f, 0.7f },   // ratio 1: unity
};

TEST (CompressorTimbre, HeldLevelTakesTheKneeAndMakeUpOfItsDetectorReading)
{
    for (auto [amount, ratio, level] : compressorHeldLevels)
    {
        CompressorRig compressor { amount, ratio, 10.0f };
        const auto output = compressor.process (test::Signal ((std::size_t) (0.3 * sampleRate), level));
        const auto expected = compressorGain (compressorDetector (level), amount, ratio);
        EXPECT_NEAR (output.back() / level, expected, 0.004 * expected) << "amount " << amount << " ratio " << ratio << " level " << level;
    }
}

struct CompressorTiming
{
    float speedMs, msAfter;
};

constexpr CompressorTiming compressorAttacks[] = {
    { 1.0f, 1.0f },
    { 5.0f, 2.0f },
    { 5.0f, 5.0f },
    { 5.0f, 12.0f },
    { 25.0f, 10.0f },
    { 25.0f, 25.0f },
    { 25.0f, 60.0f },
};

TEST (CompressorTimbre, StepIsCaughtWithTheSpeedAsTimeConstant)
{
    // After silence the follower rests at c; a step to full scale lifts it as
    // 2 - (2 - c) a^(n + 1), n samples after the step.
    constexpr float amount = 1.0f, ratio = 20.0f;
    for (auto [speedMs, msAfter] : compressorAttacks)
    {
        CompressorRig compressor { amount, ratio, speedMs };
        const auto silence = (std::size_t) (0.2 * sampleRate);
        const auto n = (int) std::lround (msAfter * 0.001 * sampleRate);
        test::Signal input (silence + (std::size_t) n + 1, 1.0f);
        std::fill (input.begin(), input.begin() + (std::ptrdiff_t) silence, 0.0f);
        const auto output = compressor.process (input);

        const auto d = compressorDetector (1.0);
        const auto level = d - (d - compressorC) * std::pow (compressorPole (speedMs), n + 1);
        const auto expected = compressorGain (level, amount, ratio);
        EXPECT_NEAR (output[silence + (std::size_t) n], expected, 0.004 * expected) << "speed " << speedMs << " at " << msAfter << " ms";
    }
}

constexpr CompressorTiming compressorReleases[] = {
    { 1.0f, 5.0f },   // release 10 ms, the lower limit (not 3 ms)
    { 1.0f, 20.0f },
    { 10.0f, 10.0f }, // release 30 ms
    { 10.0f, 30.0f },
    { 10.0f, 90.0f },
    { 40.0f, 30.0f }, // release 60 ms, the upper limit (not 120 ms)
    { 40.0f, 120.0f },
};

TEST (CompressorTimbre, LetsGoWithThreeTimesTheSpeedWithinTenToSixtyMs)
{
    // Full scale held until the follower sits at 2, then a quiet 0.1: the level falls as
    // d + (2 - d) r^(n + 1), d = c exp (0.1 k), r the release pole.
    constexpr float amount = 1.0f, ratio = 20.0f, quiet = 0.1f;
    for (auto [speedMs, msAfter] : compressorReleases)
    {
        CompressorRig compressor { amount, ratio, speedMs };
        const auto hold = (std::size_t) (1.0 * sampleRate);
        const auto n = (int) std::lround (msAfter * 0.001 * sampleRate);
        test::Signal input (hold + (std::size_t) n + 1, quiet);
        std::fill (input.begin(), input.begin() + (std::ptrdiff_t) hold, 1.0f);
        const auto output = compressor.process (input);

        const auto releaseMs = std::clamp (3.0 * speedMs, 10.0, 60.0);
        const auto d = compressorDetector (quiet);
        const auto level = d + (compressorDetector (1.0) - d) * std::pow (compressorPole (releaseMs), n + 1);
        const auto expected = compressorGain (level, amount, ratio);
        EXPECT_NEAR (output[hold + (std::size_t) n] / quiet, expected, 0.004 * expected) << "speed " << speedMs << " at " << msAfter << " ms";
    }
}
} // namespace compressor_sound_test
