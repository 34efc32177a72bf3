/*
 * Checks the tilt EQ against its first-order shelf formula. A Tilt fixture sets the tilt, range
 * and pivot knobs, prepares at 48 kHz and jumps the smoothers onto the knobs. The tests then cover
 * four behaviours: bit-exact pass-through when tilt times range is zero, the response compared
 * with shelf_db, the 50 ms glide after a knob turn, and the split between reset and
 * updateParametersInactive.
 */
#include <gtest/gtest.h>

#include "dsp/effects/tilt_eq_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/filter_response.h"
#include "testing/set_parameter.h"
#include "tests/support/sound_measures.h"

#include <cmath>
#include <memory>

namespace tilt_eq_effect_test
{
using vamba::dsp::TiltEQEffect;
using vamba::dsp::TiltEQParams;
using namespace vamba::test;

constexpr double fs = 48000.0;
constexpr int blockSize = 256;

struct Tilt
{
    // Declared before effect, so the parameters exist when effect is built from *params.
    std::unique_ptr<TiltEQParams> params = std::make_unique<TiltEQParams> (chowdsp::StringLiteral { "kick_a_tilt_" },
                                                                           chowdsp::StringLiteral { "kick a" },
                                                                           1000.0f,
                                                                           0.0f);
    TiltEQEffect effect { *params };
    EffectBlockRunner runner;

    // Knobs are set before prepareToPlay and updateParametersInactive, so the effect starts
    // already at them.
    Tilt (float tilt, float rangeDb = 6.0f, float pivotHz = 1000.0f, double sampleRate = fs)
    {
        setParameter (*params->tilt, tilt);
        setParameter (*params->gain, rangeDb);
        setParameter (*params->tone, pivotHz);
        effect.prepareToPlay (sampleRate, blockSize);
        effect.updateParametersInactive(); // at the knobs without a glide
    }
};

TEST (TiltEQEffect, PassesTheBlockBitForBitWhenUntiltedOrWithoutRange)
{
    struct FlatCase
    {
        float tilt, rangeDb, pivotHz;
    };
    const FlatCase cases[] = {
        { 0.0f, 6.0f, 1000.0f },
        { 0.0f, 16.0f, 100.0f },
        { 1.0f, 0.0f, 1000.0f },
        { -0.5f, 0.0f, 10000.0f },
    };
    for (auto [tiltValue, rangeDb, pivotHz] : cases)
    {
        Tilt tilt { tiltValue, rangeDb, pivotHz };
        const auto input = noise (4000);
        // The check is exact equality, so any case whose low and high gains are both 0 dB must
        // leave every sample unchanged.
        EXPECT_EQ (tilt.runner.process (tilt.effect, input, blockSize), input) << tiltValue << ", " << rangeDb;
    }
}

/** |H|^2 of the shelf's prototype (L + m s / s0) / (1 + s s / s0) at the warped frequency,
    s = sqrt (L / H), m = sqrt (L H): L at DC, H at Nyquist, sqrt (L H) at the pivot. */
double shelf_db (double lowDb, double highDb, double frequency, double pivot, double sampleRate)
{
    // Worked case for tilt 1 and range 6 dB: L = 0.501 and H = 1.995, so s = 0.501 and m = 1.
    const auto L = std::pow (10.0, lowDb / 20.0), H = std::pow (10.0, highDb / 20.0);
    const auto s = std::sqrt (L / H), m = std::sqrt (L * H);
    const auto w = warped_ratio (frequency, pivot, sampleRate);
    // At w = 0 the result is L^2 (-6 dB). At w = 1 it is (0.251 + 1) / (1 + 0.251) = 1 (0 dB). As
    // w grows it tends to m^2 / s^2 = H^2 (+6 dB).
    return 10.0 * std::log10 ((L * L + m * m * w * w) / (1.0 + s * s * w * w));
}

TEST (TiltEQEffect, TiltsAroundThePivotByTheRange)
{
    struct ResponseCase
    {
        float tilt;
        double frequency;
    };
    const ResponseCase cases[] = {
        { 1.0f, 20.0 }, { 1.0f, 1000.0 }, { 1.0f, 20000.0 }, { -1.0f, 20.0 }, { -1.0f, 5000.0 }, { 0.5f, 300.0 },
    };
    for (auto [tiltValue, frequency] : cases)
    {
        Tilt tilt { tiltValue };
        // The low gain is the range times -tilt and the high gain the range times +tilt, around a
        // 1 kHz pivot.
        const auto expected = shelf_db (-6.0 * tiltValue, 6.0 * tiltValue, frequency, 1000.0, fs);
        EXPECT_NEAR (effect_gain_db (tilt.effect, frequency, fs), expected, 0.05) << tiltValue << " at " << frequency;
    }

    // The ends of the spectrum: about -6 dB at DC and +6 dB at Nyquist for a full tilt.
    Tilt full { 1.0f };
    // After 2000 samples of constant input, the last sample reads the settled DC gain.
    const auto dc = full.runner.process (full.effect, Signal (2000, 1.0f), blockSize);
    EXPECT_NEAR (to_db (dc.back()), -6.0, 0.03);
    // Alternating +1 and -1 is a tone at Nyquist, where the shelf gives H.
    Signal nyquist (2000);
    for (size_t n = 0; n < nyquist.size(); ++n)
        nyquist[n] = n % 2 == 0 ? 1.0f : -1.0f;
    const auto top = full.runner.process (full.effect, nyquist, blockSize);
    EXPECT_NEAR (to_db (std::abs (top.back())), 6.0, 0.03);
}

TEST (TiltEQEffect, TurningTheTiltGlidesTheGainsOverFiftyMilliseconds)
{
    // A steady input shows the low gain: its glide from 0 dB to -6 dB is straight in decibels.
    Tilt tilt { 0.0f };
    setParameter (*tilt.params->tilt, 1.0f);
    const auto output = tilt.runner.process (tilt.effect, Signal (4000, 1.0f), blockSize);

    // 50 ms at 48 kHz is 2400 steps. At n = 1200 the expected level is -6 × 1201 / 2400 ≈ -3.0 dB,
    // because the first output sample already carries one step.
    const auto steps = 0.05 * fs;
    for (int n : { 600, 1200, 1800 })
        EXPECT_NEAR (to_db (output[(size_t) n]), -6.0 * (n + 1) / steps, 0.1) << n;
    EXPECT_NEAR (to_db (output.back()), -6.0, 0.03);
}

TEST (TiltEQEffect, ProcessesChannelZeroOnly)
{
    Tilt tilt { 1.0f };
    const auto right = noise (1000, 1.0f, 77u);
    Channels block { noise (1000), right };
    tilt.runner.process (tilt.effect, block, blockSize);
    EXPECT_EQ (block[1], right);
    // Regenerating noise(1000) with its default seed gives the original left input, so this proves
    // channel zero was altered.
    EXPECT_NE (block[0], noise (1000));
}

TEST (TiltEQEffect, ResetClearsTheFilterAndInactiveUpkeepAlsoJumpsTheGains)
{
    Tilt used { 0.0f }, fresh { 1.0f };
    setParameter (*used.params->tilt, 1.0f); // a glide under way
    used.runner.process (used.effect, noise (600), blockSize);

    Signal impulse (64, 0.0f);
    impulse[0] = 1.0f;
    // The filter state is cleared but the smoothers keep gliding, so the impulse responses still
    // differ from the settled effect's.
    used.effect.reset(); // state cleared, the glide goes on
    EXPECT_NE (used.runner.process (used.effect, impulse, 64), fresh.runner.process (fresh.effect, impulse, 64));

    used.effect.updateParametersInactive();
    fresh.effect.updateParametersInactive();
    // Both effects already took an impulse under different gains. This exact match holds only if
    // the call leaves them with equal gains and equal filter state.
    EXPECT_EQ (used.runner.process (used.effect, impulse, 64), fresh.runner.process (fresh.effect, impulse, 64));
}
} // namespace tilt_eq_effect_test
