#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dsp/effects/exciter_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** What the exciter does to a steady tone, held to its formulas: the clean tone at the dry gain
    plus the saturated one at the wet gain,

        y = x dry + sat (x drive) wet,   sat (u) = u / sqrt (1 + u^2),   drive = 1 + 4 drive_knob,
        dry = min (1, 2 - 2 mix depth),  wet = min (1, 2 mix depth),

    so the fundamental is a dry + wet b1 (a drive) and the third harmonic wet b3 (a drive), with
    b1, b3 the curve's harmonics on a sine of amplitude a drive. */
namespace exciter_sound_test
{
using namespace vamba;
namespace measure = test::measure;

using vamba::test::sampleRate;
constexpr double exciterToneHz = 500.0;

struct ExciterTone
{
    float mix, drive, depth, amplitude;
};

constexpr ExciterTone exciterTones[] = {
    { 1.0f, 0.0f, 1.0f, 0.5f },   // wet only, drive gain 1
    { 1.0f, 0.5f, 1.0f, 0.2f },   // drive gain 3
    { 1.0f, 1.0f, 1.0f, 0.2f },   // drive gain 5: the tone reaches the curve at 1
    { 0.25f, 1.0f, 1.0f, 0.2f },  // dry 1, wet 0.5
    { 0.75f, 0.25f, 1.0f, 0.5f }, // dry 0.5, wet 1, drive gain 2
    { 1.0f, 1.0f, 0.5f, 0.2f },   // half depth: both at full level
    { 0.5f, 1.0f, 0.4f, 0.2f },   // dry held at 1, wet 0.4
};

double exciterCurve (double u) { return u / std::sqrt (1.0 + u * u); }

TEST (ExciterTimbre, ToneAndThirdHarmonicFollowTheDriveAndTheCrossFade)
{
    for (auto [mix, drive, depth, amplitude] : exciterTones)
    {
        dsp::ExciterParams params { chowdsp::StringLiteral { "snd_exciter_" }, chowdsp::StringLiteral { "snd" }, 2000.0f, 0.0f, 0.0f, 0.0f };
        test::setParameter (*params.mix, mix);
        test::setParameter (*params.drive, drive);
        test::setParameter (*params.depth, depth);
        dsp::ExciterEffect exciter { params };
        exciter.prepareToPlay (sampleRate, 256);
        exciter.reset(); // at the knobs without a glide

        const auto input = test::sine ((int) (0.5 * sampleRate), exciterToneHz, sampleRate, amplitude);
        test::EffectBlockRunner runner;
        const auto output = runner.process (exciter, input, 256);

        const auto driveGain = 1.0 + 4.0 * drive;
        const auto dry = std::min (1.0, 2.0 - 2.0 * mix * depth);
        const auto wet = std::min (1.0, 2.0 * mix * depth);
        const auto fundamental = dry * amplitude + wet * measure::sineHarmonic (exciterCurve, amplitude * driveGain, 1);
        const auto third = wet * measure::sineHarmonic (exciterCurve, amplitude * driveGain, 3);

        EXPECT_NEAR (measure::toneAmplitude (output, sampleRate, exciterToneHz), fundamental, 0.003 * fundamental)
            << "mix " << mix << " drive " << drive << " depth " << depth;
        EXPECT_NEAR (measure::toneAmplitude (output, sampleRate, 3.0 * exciterToneHz), third, 0.01 * third)
            << "mix " << mix << " drive " << drive << " depth " << depth;
    }
}
} // namespace exciter_sound_test
