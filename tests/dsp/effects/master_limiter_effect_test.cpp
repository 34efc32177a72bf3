#include <gtest/gtest.h>

#include "dsp/effects/master_limiter_effect.h"
#include "dsp/kit/maths/fast_db.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "tests/support/sound_measures.h"

#include <cmath>
#include <limits>
#include <memory>

namespace master_limiter_effect_test
{
using vamba::dsp::MasterLimiterEffect;
using vamba::dsp::MasterLimiterParams;
using namespace vamba::test;

constexpr double fs = 48000.0;
constexpr int blockSize = 256;

std::unique_ptr<MasterLimiterParams> make_params()
{
    return std::make_unique<MasterLimiterParams> (chowdsp::StringLiteral { "master_limiter_" });
}

/** Unity drive and an unfiltered detector: the output is the input times the gain computer's
    answer for the follower, which then simply holds the input's level. */
void make_transparent_detector (MasterLimiterParams& params)
{
    setParameter (*params.drive, 0.0f);
    setParameter (*params.drive_offset, 0.0f);
    setParameter (*params.hpf, 10.0f);
}

struct Limiter
{
    std::unique_ptr<MasterLimiterParams> params = make_params();
    MasterLimiterEffect effect { *params };
    EffectBlockRunner runner;

    explicit Limiter (bool transparent = true)
    {
        if (transparent)
            make_transparent_detector (*params);
        effect.prepareToPlay (fs, blockSize);
    }
};

/** The gain computer: 1 below the knee, 1 / sqrt e above it, the quadratic knee between. */
struct GainCase
{
    float envelope, kneeDb;
    double expectedDb;
};

constexpr GainCase gainCases[] = {
    { 0.0f, 6.0f, 0.0 },                   // silence
    { 0.5f, 6.0f, 0.0 },                   // below -3 dB
    { 4.0f, 6.0f, -6.0206 },               // +12 dB above the knee: half the level in dB
    { 1.0f, 6.0f, -9.0 / 24.0 },           // 0 dB, mid-knee: -(0 + 3)^2 / 24
    { 1.4125376f, 6.0f, -1.5 },            // +3 dB, the upper edge: -K / 4
    { 0.99f, 0.0f, 0.0 },                  // no knee: unity just below 0 dB
    { 2.0f, 0.0f, -3.0103 },               // no knee: 2:1 at once above it
    { 1.0f, 24.0f, -(12.0 * 12.0) / 96.0 } // wide knee, 0 dB
};

TEST (MasterLimiterEffect, GainComputerFollowsTheSoftKneeTwoToOneCurve)
{
    for (auto [envelope, knee, expectedDb] : gainCases)
        EXPECT_NEAR (20.0 * std::log10 (MasterLimiterEffect::gain_for_envelope (envelope, knee)), expectedDb, 0.03)
            << "e " << envelope << ", knee " << knee;
}

TEST (MasterLimiterEffect, HalvesASteadyLevelOfFour)
{
    Limiter limiter;
    Channels block { Signal (blockSize, 4.0f), Signal (blockSize, 4.0f) };
    limiter.runner.process (limiter.effect, block, blockSize);
    for (const auto& channel : block)
        for (auto y : channel)
            ASSERT_NEAR (y, 2.0f, 2.0e-4f);
}

TEST (MasterLimiterEffect, BlockGainsMatchTheGainComputerInEveryLane)
{
    // Seven samples: one group of four and three left over, each at its own level.
    const Signal input { 0.3f, 0.9f, 1.2f, 3.0f, 8.0f, 10.0f, 12.0f };
    Limiter limiter;
    auto output = limiter.runner.process (limiter.effect, input, (int) input.size());
    for (size_t n = 0; n < input.size(); ++n)
        EXPECT_FLOAT_EQ (output[n], input[n] * MasterLimiterEffect::gain_for_envelope (input[n], 6.0f)) << n;
}

TEST (MasterLimiterEffect, StereoChannelsShareOneGainFromTheirMean)
{
    struct StereoCase
    {
        float left, right, expectedGain;
    };
    const StereoCase cases[] = {
        { 4.0f, 4.0f, 0.5f },  // mean 4: halved
        { 4.0f, -4.0f, 1.0f }, // mean 0: untouched, however loud each side
        { 8.0f, 0.0f, 0.5f },  // mean 4
    };
    for (auto [left, right, expectedGain] : cases)
    {
        Limiter limiter;
        Channels block { Signal (blockSize, left), Signal (blockSize, right) };
        limiter.runner.process (limiter.effect, block, blockSize);
        EXPECT_NEAR (block[0].back(), left * expectedGain, 2.0e-4f) << left << ", " << right;
        EXPECT_NEAR (block[1].back(), right * expectedGain, 2.0e-4f) << left << ", " << right;
    }
}

TEST (MasterLimiterEffect, DefaultDriveRaisesQuietSignalsByFourDecibels)
{
    Limiter limiter { false };
    EXPECT_NEAR (effect_gain_db (limiter.effect, 1000.0, fs, 0.05f), 4.0, 0.03);
}

TEST (MasterLimiterEffect, DetectorHighPassIgnoresSteadyLevelsAboveItsLowestSetting)
{
    struct HpfCase
    {
        float hpfHz, expectedGain;
    };
    const HpfCase cases[] = { { 10.0f, 0.5f }, { 100.0f, 1.0f } };
    for (auto [hpf, expectedGain] : cases)
    {
        Limiter limiter;
        setParameter (*limiter.params->hpf, hpf);
        limiter.effect.prepareToPlay (fs, blockSize); // the detector's cut-off jumps there

        // Two seconds of DC at 4: the high-passed detector forgets it; the unfiltered one holds it.
        Channels block { Signal ((size_t) (2.0 * fs), 4.0f) };
        limiter.runner.process (limiter.effect, block, blockSize);
        EXPECT_NEAR (block[0].back(), 4.0f * expectedGain, 1.0e-3f) << hpf;
    }
}

TEST (MasterLimiterEffect, ReleasesWithTheSetTimeConstant)
{
    Limiter limiter { true };
    setParameter (*limiter.params->knee, 0.0f);

    // A block at 16, then a steady 4: the follower falls as 4 + 12 r^(n + 1).
    Signal input (2000, 4.0f);
    std::fill (input.begin(), input.begin() + blockSize, 16.0f);
    const auto output = limiter.runner.process (limiter.effect, input, blockSize);

    const auto r = std::exp (-1.0 / (100.0 * fs * 0.001));
    for (int n : { 0, 100, 500, 1500 })
    {
        const auto e = 4.0 + 12.0 * std::pow (r, n + 1);
        EXPECT_NEAR (output[(size_t) (blockSize + n)], 4.0 / std::sqrt (e), 2.0e-3) << n;
    }
}

TEST (MasterLimiterEffect, ResetsItselfAfterABlockWithANotANumber)
{
    Limiter poisoned, fresh;
    Signal bad (blockSize, 0.1f);
    bad[3] = std::numeric_limits<float>::quiet_NaN();
    poisoned.runner.process (poisoned.effect, bad, blockSize);

    const auto next = sine (blockSize, 440.0, fs, 2.0f);
    EXPECT_EQ (poisoned.runner.process (poisoned.effect, next, blockSize), fresh.runner.process (fresh.effect, next, blockSize));
}
} // namespace master_limiter_effect_test
