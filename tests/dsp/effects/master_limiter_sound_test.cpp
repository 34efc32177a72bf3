#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "dsp/effects/master_limiter_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** How the master limiter levels a held signal, held to its formulas. The drive raises the input by
    drive + offset dB to a level L; the detector holds L, and the gain follows the soft-knee 2:1 curve

        L <= -K/2:   0 dB,     L >= K/2:   -L/2 dB,     between:   -(L + K/2)^2 / (4 K) dB;

    after a loud stretch the follower falls as exp (-t / release) toward the new level, so while it
    stays above the knee the gain recovers at half its fall: 10 / (ln 10 release) dB per second. */
namespace master_limiter_sound_test
{
using namespace vamba;
namespace measure = test::measure;

using vamba::test::sampleRate;

struct LimiterRig
{
    LimiterRig (float driveDb, float offsetDb, float kneeDb, float releaseMs, float hpfHz)
    {
        test::setParameter (*params->drive, driveDb);
        test::setParameter (*params->drive_offset, offsetDb);
        test::setParameter (*params->knee, kneeDb);
        test::setParameter (*params->release, releaseMs);
        test::setParameter (*params->hpf, hpfHz);
        effect.prepareToPlay (sampleRate, 256);
    }

    test::Signal process (test::Signal input) { return runner.process (effect, std::move (input), 256); }

    std::unique_ptr<dsp::MasterLimiterParams> params = std::make_unique<dsp::MasterLimiterParams> (chowdsp::StringLiteral { "snd_limiter_" });
    dsp::MasterLimiterEffect effect { *params };
    test::EffectBlockRunner runner;
};

/** The static curve: output level in dB for a driven level L with a knee of K dB. */
double limitedLevelDb (double levelDb, double kneeDb)
{
    if (levelDb <= -kneeDb / 2.0)
        return levelDb;
    if (levelDb >= kneeDb / 2.0)
        return levelDb / 2.0;
    const auto w = levelDb + kneeDb / 2.0;
    return levelDb - w * w / (4.0 * kneeDb);
}

struct LimiterLevel
{
    float inputDb, driveDb, offsetDb, kneeDb;
};

constexpr LimiterLevel limiterLevels[] = {
    { -10.0f, 0.0f, 4.0f, 6.0f },   // the defaults: -6 dB, below the knee
    { -6.0f, 0.0f, 4.0f, 6.0f },    // -2 dB, inside the knee
    { 0.0f, 0.0f, 4.0f, 6.0f },     // +4 dB, above it: halved in dB
    { 6.0f, 0.0f, 4.0f, 6.0f },     // +10 dB
    { -4.0f, 0.0f, 4.0f, 24.0f },   // 0 dB in the middle of the widest knee: -1.5 dB
    { 6.0f, 0.0f, 0.0f, 24.0f },    // +6 dB near its top: -3.375 dB
    { 0.0f, 6.0f, 0.0f, 0.0f },     // no knee: 2:1 from 0 dB
    { -20.0f, -12.0f, 4.0f, 6.0f }, // drive and offset add: -28 dB
    { -20.0f, 12.0f, -24.0f, 6.0f },
};

TEST (MasterLimiterTimbre, HeldLevelFollowsTheDriveAndTheSoftKneeTwoToOneCurve)
{
    // An unfiltered detector on a held level holds that level exactly.
    for (auto [inputDb, driveDb, offsetDb, kneeDb] : limiterLevels)
    {
        LimiterRig limiter { driveDb, offsetDb, kneeDb, 100.0f, 10.0f };
        const auto output = limiter.process (test::Signal ((std::size_t) (0.3 * sampleRate), (float) measure::fromDb (inputDb)));
        const auto expected = limitedLevelDb (inputDb + driveDb + offsetDb, kneeDb);
        EXPECT_NEAR (measure::toDb (output.back()), expected, 0.06)
            << inputDb << " dB in, drive " << driveDb << " offset " << offsetDb << " knee " << kneeDb;
    }
}

TEST (MasterLimiterTimbre, GainRecoversAtHalfTheFollowersFallAfterALoudStretch)
{
    // +24 dB for 0.1 s, then a quiet level 60 dB lower: the follower falls from +24 dB toward it;
    // above the knee's top (+3 dB) the quiet level comes out raised by half that fall.
    for (float releaseMs : { 30.0f, 100.0f, 300.0f })
    {
        LimiterRig limiter { 0.0f, 0.0f, 6.0f, releaseMs, 10.0f };
        test::Signal input ((std::size_t) (0.8 * sampleRate), (float) measure::fromDb (-36.0));
        std::fill (input.begin(), input.begin() + (std::ptrdiff_t) (0.1 * sampleRate), (float) measure::fromDb (24.0));
        const auto output = limiter.process (input);

        // One value per sample: the quiet level times the gain.
        const auto quiet = measure::slice (output, sampleRate, 0.1, 0.8);
        const std::vector<double> levels (quiet.begin(), quiet.end());
        const auto followerFallDbPerSecond = 20.0 / std::log (10.0) / (releaseMs * 0.001);
        const auto aboveKneeSeconds = 20.0 / followerFallDbPerSecond; // from +24 dB to +4 dB
        const auto expected = -followerFallDbPerSecond / 2.0;
        EXPECT_NEAR (measure::fallRate (levels, 1.0 / sampleRate, 0.001, aboveKneeSeconds), expected, 0.02 * std::abs (expected)) << releaseMs;
    }
}

struct LimiterDetector
{
    float hpfHz;
    double detectedDb; // the detector's gain on the tone
};

constexpr LimiterDetector limiterDetectors[] = {
    { 10.0f, 0.0 },              // lowest setting: unfiltered
    { 100.0f, -3.0103 },         // at the tone: a Butterworth section's -3 dB
    { 200.0f, -12.3045 },        // an octave above: 1 / sqrt (1 + 2^4)
};

TEST (MasterLimiterTimbre, DetectorHighPassHearsLessOfALowToneBelowItsCorner)
{
    // A 100 Hz tone driven to +12 dB. The slow release holds the follower near the detected peak,
    // so the tone comes out at the curve's level for that peak, offset by what the detector missed.
    for (auto [hpfHz, detectedDb] : limiterDetectors)
    {
        LimiterRig limiter { 0.0f, 4.0f, 6.0f, 500.0f, hpfHz };
        const auto output = limiter.process (test::sine ((int) (1.0 * sampleRate), 100.0, sampleRate, (float) measure::fromDb (8.0)));

        const auto detected = 12.0 + detectedDb;
        const auto expected = 12.0 + (limitedLevelDb (detected, 6.0) - detected);
        const auto measured = measure::toDb (measure::toneAmplitude (measure::slice (output, sampleRate, 0.5, 1.0), sampleRate, 100.0));
        EXPECT_NEAR (measured, expected, 0.1) << hpfHz << " Hz";
    }
}
} // namespace master_limiter_sound_test
