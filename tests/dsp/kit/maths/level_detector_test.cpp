/*
 * Checks chowdsp::LevelDetector: its attack and release coefficients against 1 − exp(−1000 / (fs ·
 * ms)), its step response in each direction, its switch from attack to release rate, and that
 * block processing matches per-sample processing without heap allocation. Each test calls prepare
 * and then setParameters before feeding samples.
 */
#include "dsp/kit/maths/level_detector.h"
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace level_detector_test
{
struct Times { float sampleRate, attackMs, releaseMs; };
// Three sample rates, with attack and release times from half a millisecond to a hundred; each
// table-driven test runs all three.
constexpr Times timeCases[] = { { 48000.0f, 1.0f, 25.0f }, { 44100.0f, 0.5f, 100.0f }, { 96000.0f, 2.0f, 10.0f } };

TEST (LevelDetector, CoefficientsFollowTheirTimes)
{
    for (auto [fs, attack, release] : timeCases)
    {
        chowdsp::LevelDetector detector;
        detector.prepare (fs, 64);
        detector.setParameters (attack, release);
        // Example: at 48 kHz and 1 ms, 1000 / (48000 · 1) is 1/48, so the coefficient is 1 −
        // exp(−1/48), about 0.0206 per sample.
        EXPECT_NEAR (detector.getAttackCoefficient(), 1.0 - std::exp (-1000.0 / (fs * attack)), 1.0e-6);
        EXPECT_NEAR (detector.getReleaseCoefficient(), 1.0 - std::exp (-1000.0 / (fs * release)), 1.0e-6);
    }

    // Below 0.001 ms a direction freezes.
    EXPECT_EQ (chowdsp::LevelDetector::coefficient (0.0009f, 48000.0f), 0.0f);
    EXPECT_GT (chowdsp::LevelDetector::coefficient (0.001f, 48000.0f), 0.0f);
}

TEST (LevelDetector, StepResponseFallsShortByOneOverEPerTimeConstant)
{
    for (auto [fs, attack, release] : timeCases)
    {
        chowdsp::LevelDetector detector;
        detector.prepare (fs, 64);
        detector.setParameters (attack, release);

        // Attack: a unit step closes the gap to 1 by a factor e per attack time.
        const auto attackSamples = (int) std::lround (attack * fs / 1000.0f);
        for (int n = 0; n < attackSamples; ++n)
            detector.processSample (1.0f);
        const auto attacked = 1.0 - std::exp (-1000.0 * attackSamples / (fs * attack));
        EXPECT_NEAR (detector.getLevel(), attacked, 2.0e-5) << fs;
        EXPECT_TRUE (detector.isRising());

        // The first falling sample still moves at the attack rate (the direction flips after it),
        // then the level falls by a factor e per release time.
        detector.processSample (0.0f);
        EXPECT_FALSE (detector.isRising());
        // That single sample decays by the attack factor exp(−1000 / (fs · attack)), not by the
        // release factor.
        const auto afterFirst = attacked * std::exp (-1000.0 / (fs * attack));
        EXPECT_NEAR (detector.getLevel(), afterFirst, 2.0e-5);

        const auto releaseSamples = (int) std::lround (release * fs / 1000.0f);
        for (int n = 0; n < releaseSamples; ++n)
            detector.processSample (0.0f);
        EXPECT_NEAR (detector.getLevel(), afterFirst * std::exp (-1000.0 * releaseSamples / (fs * release)), 2.0e-5) << fs;
    }
}

TEST (LevelDetector, LevelThatStopsRisingTurnsToTheReleaseRate)
{
    // Held at its input, the level stops changing in float, so it no longer counts as rising.
    chowdsp::LevelDetector detector;
    detector.prepare (48000.0f, 64);
    detector.setParameters (1.0f, 25.0f);
    // One second at a 1 ms attack is a thousand time constants, which settles the level to its
    // float limit.
    for (int n = 0; n < 48000; ++n)
        detector.processSample (1.0f);
    EXPECT_FALSE (detector.isRising());

    const auto held = detector.getLevel();
    detector.processSample (0.0f);
    // With a zero input the level becomes held · (1 − release coefficient), so this drop shows the
    // release rate is in use.
    EXPECT_NEAR (detector.getLevel(), held * (1.0f - detector.getReleaseCoefficient()), 1.0e-6);
}

TEST (LevelDetector, BlockWritesOneLevelPerSampleAndResetStartsOver)
{
    chowdsp::LevelDetector detector;
    detector.prepare (48000.0f, 8);
    detector.setParameters (1.0f, 25.0f);

    const std::vector<float> pulse { 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    // The counter covers only processBlock; the prepare call before it may allocate.
    vamba::test::AllocationCounter heap;
    const auto levels = detector.processBlock (pulse.data(), (int) pulse.size());
    EXPECT_EQ (heap.count(), 0u);
    ASSERT_EQ (levels.getNumSamples(), 8);

    // A second detector with the same settings, fed one sample at a time, supplies the expected
    // levels.
    chowdsp::LevelDetector reference;
    reference.prepare (48000.0f, 8);
    reference.setParameters (1.0f, 25.0f);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ (levels.getReadPointer (0)[n], reference.processSample (pulse[(size_t) n])) << n;

    // After reset the level is 0 and the direction is rising again, as for a fresh detector.
    detector.reset();
    EXPECT_EQ (detector.getLevel(), 0.0f);
    EXPECT_TRUE (detector.isRising());
}
} // namespace level_detector_test
