#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "dsp/effects/saturation_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/filter_response.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/dsp/effects/plain_hysteresis_model.h"
#include "tests/support/sound_measures.h"

/** What the saturation does to a steady tone, held to its formulas. At saturation s, bias b and
    bass boost B the tone x becomes

        y = makeup dcblock (shelf (M ((x + 0.03 b^2) drive))),
        drive = dB (4 s^1.5),  makeup = (1.25 / (1.25 (1 - s) + 0.5)) / drive^0.1,

    with dB the fast conversion 2^(dB 0.1660964) (a quadratic on the fraction), M the magnetic
    hysteresis run at twice the rate, the shelf a 200 Hz low shelf of B s dB (Q 0.7071) and the
    DC blocker a 45 Hz first-order high-pass. The hysteresis is the Jiles-Atherton model
    (Ms = 0.5 + 1.5 (1 - s), a = Ms / (0.01 + 6 (1.25 - 0.75 s)), k = 0.47875, c = 0.49,
    alpha = 0.0016), written out in double precision from its equations in the plain model; the
    rendered tone's partials are held to it. The shelf is linear and follows the model, so the ratio of two
    renders that differ only in B is the shelf's response alone. */
namespace saturation_sound_test
{
using namespace vamba;
namespace measure = test::measure;

using vamba::test::sampleRate;

/** dB to gain the fast way: 2^t by the exponent bits and p (f) = 1 + f (0.660234 + 0.33976606 f). */
double saturationDbToGain (float db)
{
    if (! (db > -100.0f))
        return 0.0;
    const auto t = db * 0.1660964f;
    auto i = (int) t;
    if (t < 0.0f)
        i -= 1;
    const auto f = t - (float) i;
    return (1.0 + f * (0.660234 + 0.33976606 * f)) * std::ldexp (1.0, i);
}

double saturationDrive (double s) { return saturationDbToGain ((float) (4.0 * std::pow (s, 1.5))); }
double saturationMakeup (double s) { return 1.25 / (1.25 * (1.0 - s) + 0.5) / std::pow (saturationDrive (s), 0.1); }

struct SaturationRig
{
    SaturationRig (float saturation, float bias, float bassDb)
    {
        test::setParameter (*params.saturation, saturation);
        test::setParameter (*params.bias, bias);
        test::setParameter (*params.bassboost, bassDb);
        effect.prepareToPlay (sampleRate, 256);
        effect.reset(); // at the knobs without a glide
    }

    test::Signal process (test::Signal input) { return runner.process (effect, std::move (input), 256); }

    dsp::SaturationParams params { chowdsp::StringLiteral { "snd_sat_" }, chowdsp::StringLiteral { "snd" }, 0.0f, 0.5f, 0.0f };
    dsp::SaturationEffect effect { params };
    test::EffectBlockRunner runner;
};

/** The 45 Hz first-order high-pass (trapezoidal, so exact at the warped ratio). */
double saturationDcBlockerGain (double hz)
{
    const auto w = test::warped_ratio (hz, 45.0, sampleRate);
    return w / std::sqrt (1.0 + w * w);
}

struct SaturationTone
{
    float saturation, bias, amplitude;
    double hz;
    int harmonic;
    double toleranceDb;
};

constexpr SaturationTone saturationTones[] = {
    { 0.5f, 0.5f, 0.5f, 100.0, 1, 0.05 },
    { 0.5f, 0.5f, 0.5f, 100.0, 3, 0.2 },
    { 1.0f, 1.0f, 0.5f, 100.0, 1, 0.05 },
    { 1.0f, 1.0f, 0.5f, 100.0, 2, 0.2 }, // the bias's asymmetry
    { 1.0f, 1.0f, 0.5f, 100.0, 3, 0.2 },
    { 0.25f, 0.3f, 1.0f, 200.0, 1, 0.05 },
    { 0.25f, 0.3f, 1.0f, 200.0, 3, 0.2 },
    { 1.0f, 0.5f, 0.1f, 60.0, 1, 0.05 }, // near the DC blocker's corner
    { 0.1f, 0.5f, 0.2f, 1000.0, 1, 0.05 },
};

TEST (SaturationTimbre, TonePartialsFollowTheDriveTheModelAndTheMakeUp)
{
    for (auto [saturation, bias, amplitude, hz, harmonic, toleranceDb] : saturationTones)
    {
        SaturationRig rig { saturation, bias, 0.0f };
        const auto input = test::sine ((int) sampleRate, hz, sampleRate, amplitude);
        const auto output = rig.process (input);

        // The model at twice the rate, settled on the bias alone first as after preparation.
        const auto modelRate = 2.0 * sampleRate;
        test::PlainHysteresisModel model { modelRate, saturation };
        const auto drive = saturationDrive (saturation), offset = 0.03 * bias * bias;
        for (int n = 0; n < (int) modelRate; ++n)
            model.process (offset * drive);
        test::Signal magnetisation ((std::size_t) modelRate);
        for (std::size_t n = 0; n < magnetisation.size(); ++n)
            magnetisation[n] = (float) model.process ((amplitude * std::sin (2.0 * std::numbers::pi * hz * (double) n / modelRate) + offset) * drive);

        const auto partialHz = harmonic * hz;
        const auto expected = saturationMakeup (saturation) * saturationDcBlockerGain (partialHz)
                              * measure::toneAmplitude (measure::slice (magnetisation, modelRate, 0.5, 1.0), modelRate, partialHz);
        const auto measured = measure::toneAmplitude (measure::slice (output, sampleRate, 0.5, 1.0), sampleRate, partialHz);
        EXPECT_NEAR (measure::toDb (measured), measure::toDb (expected), toleranceDb)
            << "saturation " << saturation << " bias " << bias << " amplitude " << amplitude << " at " << hz << " Hz, harmonic " << harmonic;
    }
}

/** The low shelf of `gain` at 200 Hz, Q 0.7071: (s^2 + k A s + A^2) / (s^2 + k s + 1), A = sqrt gain,
    s = j w sqrt A at the warped ratio w to the corner. */
double saturationShelfGain (double hz, double gain)
{
    const auto big = std::sqrt (gain), k = std::sqrt (2.0);
    const std::complex<double> s { 0.0, test::warped_ratio (hz, 200.0, sampleRate) * std::sqrt (big) };
    return std::abs ((s * s + k * big * s + big * big) / (s * s + k * s + 1.0));
}

struct SaturationShelfPoint
{
    float saturation, bassDb;
    double hz;
};

constexpr SaturationShelfPoint saturationShelfPoints[] = {
    { 1.0f, 12.0f, 40.0 }, // the full boost below the corner
    { 1.0f, 12.0f, 200.0 },
    { 1.0f, 12.0f, 600.0 },
    { 0.5f, 12.0f, 40.0 }, // half the saturation, half the decibels
    { 0.5f, 8.0f, 150.0 },
};

TEST (SaturationTimbre, BassShelfGrowsWithTheBoostTimesTheSaturation)
{
    for (auto [saturation, bassDb, hz] : saturationShelfPoints)
    {
        const auto input = test::sine ((int) sampleRate, hz, sampleRate, 0.3f);
        SaturationRig flat { saturation, 0.5f, 0.0f }, boosted { saturation, 0.5f, bassDb };
        const auto reference = flat.process (input), changed = boosted.process (input);

        const auto partial = [hz = hz] (const test::Signal& x) { return measure::toneAmplitude (measure::slice (x, sampleRate, 0.5, 1.0), sampleRate, hz); };
        const auto expected = measure::toDb (saturationShelfGain (hz, saturationDbToGain (bassDb * saturation)));
        EXPECT_NEAR (measure::toDb (partial (changed) / partial (reference)), expected, 0.05) << "saturation " << saturation << " bass " << bassDb << " at " << hz << " Hz";
    }
}
} // namespace saturation_sound_test
