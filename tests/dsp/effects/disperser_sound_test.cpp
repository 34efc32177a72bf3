#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "dsp/effects/disperser_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** How long the disperser holds back each part of the spectrum, held to its formulas. Every stage
    is the second-order all-pass (s^2 - s / Q + 1) / (s^2 + s / Q + 1) at its centre fc, bilinear
    with pre-warping, so at x = tan (pi f / fs) / tan (pi fc / fs) one stage turns the phase by

        -2 atan2 (x / Q, 1 - x^2)        (-180 degrees at fc),

    and its group delay at fc is 2 Q (1 + g^2) / g samples, g = tan (pi fc / fs). The knob sets
    d = 88 x dispersion^0.75 stages, the output fading between the taps after floor (d) and the next;
    the stages run four to a group, and each stage but a group's first hears its input one sample
    late, so the tap after i stages lags a further i - ceil (i / 4) samples. The centre's control
    puts 400 Hz in the middle of 100 Hz to 1 kHz, the q's puts 0.2 in the middle of 0.1 to 2. */
namespace disperser_sound_test
{
using namespace vamba;
namespace measure = test::measure;

using vamba::test::sampleRate;

/** The response of the tap after `stages` (0..88) at `hz`, from the stage's all-pass and the
    group's lags. */
std::complex<double> disperserResponse (double stages, double centreHz, double q, double hz)
{
    const auto x = std::tan (std::numbers::pi * hz / sampleRate) / std::tan (std::numbers::pi * centreHz / sampleRate);
    const std::complex<double> stage = std::complex<double> (1.0 - x * x, -x / q) / std::complex<double> (1.0 - x * x, x / q);
    const auto z = std::polar (1.0, 2.0 * std::numbers::pi * hz / sampleRate);
    const auto tap = [&] (int i) { return std::pow (stage, i) * std::pow (z, -(i - (i + 3) / 4)); };

    const auto i = (int) std::min (stages, 87.0);
    const auto f = stages - i;
    return tap (i) * (1.0 - f) + tap (i + 1) * f;
}

/** Minus the slope of the expected response's phase, in samples. */
double disperserGroupDelay (double stages, double centreHz, double q, double hz)
{
    constexpr double step = 1.0e-3; // Hz
    const auto turn = std::arg (disperserResponse (stages, centreHz, q, hz + step) / disperserResponse (stages, centreHz, q, hz - step));
    return -turn / (2.0 * std::numbers::pi * 2.0 * step / sampleRate);
}

struct DisperserDelay
{
    float dispersion, centreKnob, qKnob;
    double hz;
};

constexpr DisperserDelay disperserDelays[] = {
    { 1.0f, 0.5f, 0.5f, 150.0 },        // all 88 stages, 400 Hz, q 0.2: longest low down
    { 1.0f, 0.5f, 0.5f, 400.0 },
    { 1.0f, 0.5f, 0.5f, 1200.0 },
    { 1.0f, 0.5f, 1.0f, 300.0 },        // q 2: a sharp peak of delay at the centre
    { 1.0f, 0.5f, 1.0f, 400.0 },        // 88 x 4 (1 + g^2) / g + 66 = 13518 samples
    { 1.0f, 0.5f, 1.0f, 550.0 },
    { 0.39685f, 1.0f, 0.75f, 500.0 },   // 44 stages (0.5^(4/3)) at 1 kHz
    { 0.39685f, 1.0f, 0.75f, 1000.0 },
    { 0.39685f, 1.0f, 0.75f, 2000.0 },
    { 0.15749f, 0.0f, 0.5f, 50.0 },     // 22 stages (0.25^(4/3)) at 100 Hz
    { 0.15749f, 0.0f, 0.5f, 100.0 },
    { 0.15749f, 0.0f, 0.5f, 300.0 },
};

TEST (DisperserTimbre, HoldsBackEachFrequencyByTheStagesGroupDelay)
{
    for (auto [dispersion, centreKnob, qKnob, hz] : disperserDelays)
    {
        dsp::DisperserParams params { chowdsp::StringLiteral { "snd_disperser_" }, chowdsp::StringLiteral { "snd" }, 400.0f, 0.7f };
        test::setParameter (*params.dispersion, dispersion);
        params.freq->setValueNotifyingHost (centreKnob);
        params.q->setValueNotifyingHost (qKnob);
        dsp::DisperserEffect disperser { params, dsp::DisperserGrouping::FourWide };
        disperser.prepareToPlay (sampleRate, 256);
        disperser.updateParametersInactive(); // at the knobs without a glide

        test::Signal impulse (1 << 17, 0.0f);
        impulse[0] = 1.0f;
        test::EffectBlockRunner runner;
        const auto response = runner.process (disperser, impulse, 256);

        const auto stages = 88.0 * std::pow ((double) params.dispersion->get(), 0.75);
        const auto centreHz = measure::centredRangeValue (100.0, 1000.0, 400.0, centreKnob);
        const auto q = measure::centredRangeValue (0.1, 2.0, 0.2, qKnob);
        const auto expected = disperserGroupDelay (stages, centreHz, q, hz);
        EXPECT_NEAR (measure::groupDelaySamples (response, sampleRate, hz), expected, 0.005 * expected)
            << "dispersion " << dispersion << " centre knob " << centreKnob << " q knob " << qKnob << " at " << hz << " Hz";
    }
}
} // namespace disperser_sound_test
