/*
 * Tests for MasterClipper run through EffectBlockRunner. Each case builds its own Clipper fixture,
 * which sets the ceiling and gain, prepares at 48 kHz and resets, then feeds sines, noise,
 * impulses or held levels in blocks of a chosen length. The checks keep every sample at or below
 * the ceiling gain c and compare quiet signals with a first-order allpass. They compare settled
 * levels with u / sqrt (1 + k u^2) limited to ±c, and require the same output however the channels
 * and block lengths split the work.
 */
#include <gtest/gtest.h>

#include "dsp/effects/master_clipper.h"
#include "dsp/kit/maths/fast_db.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "tests/support/sound_measures.h"

#include <cmath>
#include <limits>
#include <memory>

namespace master_clipper_test
{
using vamba::dsp::fast_db_to_gain;
using vamba::dsp::MasterClipper;
using vamba::dsp::MasterClipperParams;
using namespace vamba::test;

constexpr double fs = 48000.0;
constexpr int blockSize = 256;

struct Clipper
{
    // The params object is declared before effect so it exists when effect takes a reference to
    // it; reordering these members would hand effect a dangling reference.
    std::unique_ptr<MasterClipperParams> params = std::make_unique<MasterClipperParams> (chowdsp::StringLiteral { "master_clipper_" });
    MasterClipper effect { *params };
    EffectBlockRunner runner;

    Clipper (float ceilingDb = -0.1f, float gainDb = 0.0f)
    {
        setParameter (*params->ceiling, ceilingDb);
        setParameter (*params->gain, gainDb);
        effect.prepareToPlay (fs, blockSize);
        // Resetting after preparation starts the smoothed ceiling and gain at the values just set,
        // so no glide colours the first samples.
        effect.reset();
    }
};

TEST (MasterClipper, NoSampleExceedsTheCeiling)
{
    struct BoundCase
    {
        float ceilingDb, gainDb, amplitude;
    };
    const BoundCase cases[] = {
        { -0.1f, 6.0f, 1.0f }, // full-scale sine material pushed by +6 dB
        { -12.0f, 6.0f, 4.0f },
        { 0.0f, 0.0f, 10.0f },
        { 12.0f, 6.0f, 10.0f },
    };
    for (auto [ceilingDb, gainDb, amplitude] : cases)
    {
        Clipper clipper { ceilingDb, gainDb };
        // The bound as a linear gain, for example about 0.251 for -12 dB.
        const auto c = fast_db_to_gain (ceilingDb);
        // A sine and noise of equal amplitude, up to ten times full scale, test the bound on
        // periodic and random peaks alike.
        Channels channels { sine (8000, 997.0, fs, amplitude), noise (8000, amplitude) };
        clipper.runner.process (clipper.effect, channels, 100); // blocks with a tail of the four-wide path
        EXPECT_LE (measure::peak (channels[0]), c) << ceilingDb;
        EXPECT_LE (measure::peak (channels[1]), c) << ceilingDb;
    }
}

TEST (MasterClipper, FullScaleSineAtPlusSixDecibelsIsSoftenedBelowTheCeiling)
{
    Clipper clipper { -0.1f, 6.0f };
    const auto input = sine (4800, 100.0, fs, 1.0f);
    const auto output = clipper.runner.process (clipper.effect, input, blockSize);
    const auto c = fast_db_to_gain (-0.1f);

    // The soft curve rounds the top: the peak comes close to c without a flat run pinned at it.
    const auto peak = measure::peak (output);
    EXPECT_GT (peak, 0.8f * c);
    EXPECT_LE (peak, c);
    // Counts samples sitting exactly at c. A hard clip of a full-scale sine pushed +6 dB would pin
    // long runs there, while the soft curve should at most touch it.
    int pinned = 0;
    for (auto y : output)
        pinned += std::abs (y) == c ? 1 : 0;
    EXPECT_LT (pinned, 10);
}

TEST (MasterClipper, SmallSignalsPassAsTheFirstOrderAllpass)
{
    // Impulse response of (b + z^-1) / (1 + b z^-1): b, 1 - b^2, then times -b each sample.
    constexpr float amplitude = 1.0e-4f;
    constexpr double b = 0.17157286;
    Clipper clipper;
    Signal impulse (64, 0.0f);
    // The impulse is tiny so the curve stays in its linear region, and dividing by amplitude below
    // turns the output back into the filter's impulse response.
    impulse[0] = amplitude;
    const auto output = clipper.runner.process (clipper.effect, impulse, 64);

    double expected = b;
    for (size_t n = 0; n < 12; ++n)
    {
        EXPECT_NEAR (output[n] / amplitude, expected, 1.0e-5) << n;
        // After the first tap b, the next expected tap is 1 - b^2, about 0.97056, and each later
        // one is the previous times -b, for example about -0.16652 next.
        expected = n == 0 ? 1.0 - b * b : expected * -b;
    }
}

TEST (MasterClipper, SmallSignalMagnitudeIsFlat)
{
    for (double frequency : { 50.0, 1000.0, 8000.0, 18000.0 })
    {
        Clipper clipper;
        EXPECT_NEAR (effect_gain_db (clipper.effect, frequency, fs, 1.0e-3f), 0.0, 1.0e-3) << frequency;
    }
}

TEST (MasterClipper, DirectCurrentSettlesOnTheSoftCurve)
{
    // At -0.1 dB: c = fast_db_to_gain (-0.1), about 0.98892, and k = 1 / c^2, about 1.02253.
    const auto c = fast_db_to_gain (-0.1f);
    // With k = 1 / c^2 the curve's asymptote 1 / sqrt k equals c. For v = 50 it gives 50 / sqrt (1
    // + 1.02253 x 2500), about 0.98873.
    const auto k = 1.0f / (c * c);
    EXPECT_NEAR (c, 0.98892f, 1.0e-4f);
    EXPECT_NEAR (k, 1.02253f, 1.0e-4f);

    for (float v : { 0.25f, 0.9f, 2.0f, -3.0f, 50.0f })
    {
        Clipper clipper;
        const auto output = clipper.runner.process (clipper.effect, Signal (1024, v), blockSize);
        const auto expected = std::clamp (v / std::sqrt (1.0f + k * v * v), -c, c);
        EXPECT_NEAR (output.back(), expected, 1.0e-5f) << v;
    }
}

TEST (MasterClipper, RaisingTheCeilingGlidesTheCurveByConstantRatios)
{
    // A huge steady input sits at the curve's asymptote 1 / sqrt k, which glides from c0 to c1 by
    // constant ratios over 50 ms (the linear ceiling glide lies above it and never bites).
    Clipper clipper;
    // A held 1000 settles on the asymptote c0 before the ceiling moves.
    clipper.runner.process (clipper.effect, Signal (1024, 1000.0f), blockSize);

    setParameter (*clipper.params->ceiling, 6.0f);
    const auto output = clipper.runner.process (clipper.effect, Signal (4096, 1000.0f), blockSize);

    const double c0 = fast_db_to_gain (-0.1f), c1 = fast_db_to_gain (6.0f);
    // 50 ms is 2400 samples, so sample 1200 is expected near the middle of the glide in dB, about
    // +2.95 dB between -0.1 and +6.
    const auto steps = (int) (0.05 * fs);
    for (int n : { 300, 1200, 2000 })
        EXPECT_NEAR (output[(size_t) n], c0 * std::pow (c1 / c0, (n + 1.0) / steps), 2.0e-3) << n;
    EXPECT_NEAR (output.back(), c1, 1.0e-4);
}

TEST (MasterClipper, ChannelsKeepTheirOwnState)
{
    Clipper stereo, mono;
    const auto left = noise (1000, 3.0f);
    Channels both { left, Signal (left.size(), 0.0f) };
    stereo.runner.process (stereo.effect, both, blockSize);
    // The left channel must match a mono run exactly and the silent right must stay exactly zero,
    // which fails if any filter state is shared across channels.
    EXPECT_EQ (both[0], mono.runner.process (mono.effect, left, blockSize));
    EXPECT_EQ (both[1], Signal (left.size(), 0.0f));
}

TEST (MasterClipper, EachStereoChannelComesOutAsItWouldAlone)
{
    struct Setting
    {
        float ceilingDb, gainDb;
    };
    constexpr Setting settings[] = { { -0.1f, 0.0f }, { -6.0f, 4.0f }, { 3.0f, -2.0f } };
    for (auto [ceilingDb, gainDb] : settings)
    {
        Clipper stereo { ceilingDb, gainDb }, left { ceilingDb, gainDb }, right { ceilingDb, gainDb };
        // Different amplitudes and seed 9 give the two channels unlike material.
        Channels both { noise (1000, 3.0f), noise (1000, 2.0f, 9u) };
        const auto leftAlone = left.runner.process (left.effect, both[0], 100);
        const auto rightAlone = right.runner.process (right.effect, both[1], 100);
        // The in-place stereo run comes last so the solo runs above read the unprocessed inputs.
        stereo.runner.process (stereo.effect, both, 100);
        EXPECT_EQ (both[0], leftAlone) << ceilingDb << " dB";
        EXPECT_EQ (both[1], rightAlone) << ceilingDb << " dB";
    }
}

TEST (MasterClipper, FourWideAndSampleBySampleAgree)
{
    Clipper wide, narrow;
    const auto input = noise (512, 3.0f);
    const auto byBlocks = wide.runner.process (wide.effect, input, 128);
    // Blocks of one sample go entirely through the per-sample tail, while blocks of 128 go through
    // the four-wide body.
    const auto bySamples = narrow.runner.process (narrow.effect, input, 1);
    for (size_t n = 0; n < input.size(); ++n)
        ASSERT_NEAR (byBlocks[n], bySamples[n], 1.0e-6f) << n;
}

TEST (MasterClipper, ANumberThatIsNoNumberPassesOnToTheOutputGuard)
{
    // The hard limit must not turn a NaN into the ceiling: the guard after the master chain has
    // to see it. Positions in the four-wide body of a seven-sample block and in its tail.
    for (const size_t at : { size_t { 1 }, size_t { 5 } })
    {
        Clipper clipper;
        Signal input (7, 0.25f);
        input[at] = std::numeric_limits<float>::quiet_NaN();
        const auto output = clipper.runner.process (clipper.effect, input, 7);
        EXPECT_TRUE (std::isnan (output[at])) << at;
    }
}

TEST (MasterClipper, ResetClearsTheStateButPreparationDoesNot)
{
    Clipper used, fresh;
    used.runner.process (used.effect, noise (300, 2.0f), blockSize);
    Signal impulse (16, 0.0f);
    impulse[0] = 0.5f;

    // Preparing again alone keeps the state left by the noise, so the impulse response still
    // differs from a fresh clipper's.
    used.effect.prepareToPlay (fs, blockSize);
    EXPECT_NE (used.runner.process (used.effect, impulse, 16), fresh.runner.process (fresh.effect, impulse, 16));

    used.effect.reset();
    fresh.effect.reset();
    EXPECT_EQ (used.runner.process (used.effect, impulse, 16), fresh.runner.process (fresh.effect, impulse, 16));
}
} // namespace master_clipper_test
