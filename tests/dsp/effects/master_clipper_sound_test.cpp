#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dsp/effects/master_clipper.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** What the master clipper does to a tone, held to its formulas. A low tone meets the soft curve
    almost sample for sample (the pre- and post-filters and the between-samples interpolation are
    flat far below Nyquist), so its fundamental and third harmonic are those of

        f(u) = u / sqrt (1 + k u^2),   k = 1 / c^2,   u = gain x input,

    with c the ceiling as a gain. A quiet tone sees the first-order allpass (b + z^-1) / (1 + b z^-1)
    that the filters and the interpolation make together: 0 dB at every frequency. */
namespace master_clipper_sound_test
{
using namespace vamba;
namespace measure = test::measure;

using vamba::test::sampleRate;

struct ClipperRig
{
    ClipperRig (float gainDb, float ceilingDb)
    {
        test::setParameter (*params->gain, gainDb);
        test::setParameter (*params->ceiling, ceilingDb);
        effect.prepareToPlay (sampleRate, 256);
        effect.reset(); // at the knobs without a glide
    }

    test::Signal process (test::Signal input) { return runner.process (effect, std::move (input), 256); }

    std::unique_ptr<dsp::MasterClipperParams> params = std::make_unique<dsp::MasterClipperParams> (chowdsp::StringLiteral { "snd_clipper_" });
    dsp::MasterClipper effect { *params };
    test::EffectBlockRunner runner;
};

struct ClipperTone
{
    float gainDb, ceilingDb, amplitude;
};

constexpr ClipperTone clipperTones[] = {
    { 0.0f, -0.1f, 0.5f },  // the defaults, half scale
    { 0.0f, -0.1f, 1.0f },  // full scale
    { 0.0f, -6.0f, 0.5f },  // at a ceiling of half scale
    { 6.0f, -0.1f, 0.5f },  // the gain's top
    { -6.0f, -12.0f, 0.5f },
    { 0.0f, 12.0f, 1.0f },  // a high ceiling: nearly clean
};

TEST (MasterClipperTimbre, LowToneTakesTheSoftCurvesHarmonics)
{
    constexpr double toneHz = 100.0;
    for (auto [gainDb, ceilingDb, amplitude] : clipperTones)
    {
        ClipperRig clipper { gainDb, ceilingDb };
        const auto output = clipper.process (test::sine ((int) (0.5 * sampleRate), toneHz, sampleRate, amplitude));

        const auto ceiling = measure::fromDb (ceilingDb);
        const auto curve = [k = 1.0 / (ceiling * ceiling)] (double u) { return u / std::sqrt (1.0 + k * u * u); };
        const auto driven = amplitude * measure::fromDb (gainDb);
        const auto tone = measure::slice (output, sampleRate, 0.1, 0.5);
        const auto fundamental = measure::sineHarmonic (curve, driven, 1);
        const auto third = measure::sineHarmonic (curve, driven, 3);
        EXPECT_NEAR (measure::toneAmplitude (tone, sampleRate, toneHz), fundamental, 0.01 * fundamental)
            << "gain " << gainDb << " ceiling " << ceilingDb << " amplitude " << amplitude;
        EXPECT_NEAR (measure::toneAmplitude (tone, sampleRate, 3.0 * toneHz), third, 0.02 * third)
            << "gain " << gainDb << " ceiling " << ceilingDb << " amplitude " << amplitude;
    }
}

TEST (MasterClipperTimbre, QuietTonePassesFlatUpToNyquist)
{
    for (double hz : { 100.0, 1000.0, 5000.0, 10000.0, 15000.0, 20000.0 })
    {
        ClipperRig clipper { 0.0f, -0.1f };
        const auto input = test::sine ((int) (0.5 * sampleRate), hz, sampleRate, 0.001f);
        const auto output = clipper.process (input);
        EXPECT_NEAR (test::gain_db_at (input, output, hz, sampleRate, (int) (0.25 * sampleRate)), 0.0, 0.01) << hz << " Hz";
    }
}
} // namespace master_clipper_sound_test
