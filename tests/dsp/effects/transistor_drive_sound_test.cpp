#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp/effects/transistor_drive_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** What the transistor drive does to a steady tone, held to its circuit. The tone, times the
    input gain 1.2697319, passes two clipping stages and a 16 Hz DC blocker, and the result is mixed
    with the dry tone at equal power on m = drive^2: dry sin ((1 - m) pi/2), wet sin (m pi/2).
    A stage, per sample x, solved by one Newton step from the last output v:

        coupling   H(s) = 0.01 s / (0.011 s + 1), bilinear at 2 fs:  vin
        current    I = u / 470k + 2 Is sinh (u / Vt) + Gc u - h,  u = v - 0.7,  Is = 2.52 nA, Vt = 25.85 mV
        node       F = -66.67 (vin + 100k I) - v,  F' = -66.67 100k (1 / 470k + 2 Is cosh (u / Vt) / Vt + Gc) - 1
        capacitor  Gc = 2 C fs, C = 470 pF;  after the step h = 2 Gc (v - 0.7) - h

    The reference below runs these in double precision with an exact exponential; the tone's
    partials of the rendered sound are held to the reference's: small tones measure the stages'
    gain and their corners (the couplings and the blocker below, the capacitor above), loud ones
    the diodes' clipping. */
namespace transistor_drive_sound_test
{
using namespace vamba;
namespace measure = test::measure;

using vamba::test::sampleRate;

struct ReferenceClippingStage
{
    ReferenceClippingStage()
    {
        const auto k = 2.0 * sampleRate;
        const auto d = 1.0 / (k * 0.011 + 1.0);
        b0 = k * 0.01 * d;
        a1 = (1.0 - k * 0.011) * d;
        gc = 2.0 * 470.0e-12 * sampleRate;
    }

    double process (double x)
    {
        const auto vin = b0 * x + coupling;
        coupling = -b0 * x - a1 * vin;

        constexpr double thermalVolts = 0.02585, saturationCurrent = 2.52e-9, feedback = 1.0 / 470.0e3;
        constexpr double gain = -200.0 / 3.0, node = 100.0e3;
        const auto u = v - 0.7;
        const auto current = feedback * u + 2.0 * saturationCurrent * std::sinh (u / thermalVolts) + gc * u - capacitor;
        const auto f = gain * (vin + node * current) - v;
        const auto slope = gain * node * (feedback + 2.0 * saturationCurrent / thermalVolts * std::cosh (u / thermalVolts) + gc) - 1.0;
        v -= f / slope;
        capacitor = 2.0 * gc * (v - 0.7) - capacitor;
        return v;
    }

    double b0 = 0.0, a1 = 0.0, gc = 0.0;
    double v = 0.0, coupling = 0.0, capacitor = 0.0;
};

/** The 16 Hz high-pass RC s / (RC s + 1), bilinear and pre-warped at 16 Hz. */
struct ReferenceDcBlocker
{
    ReferenceDcBlocker()
    {
        const auto omega = 2.0 * std::numbers::pi * 16.0, rc = 1.0 / omega;
        const auto k = omega / std::tan (omega / (2.0 * sampleRate));
        const auto d = 1.0 / (k * rc + 1.0);
        b0 = k * rc * d;
        a1 = (1.0 - k * rc) * d;
    }

    double process (double x)
    {
        const auto y = b0 * x + state;
        state = -b0 * x - a1 * y;
        return y;
    }

    double b0 = 0.0, a1 = 0.0, state = 0.0;
};

/** The drive's sound for `input`: the circuit settled on a second of silence first. */
test::Signal referenceDrive (const test::Signal& input, double drive)
{
    ReferenceClippingStage first, second;
    ReferenceDcBlocker blocker;
    const auto circuit = [&] (double x) { return blocker.process (second.process (first.process (1.2697319 * x))); };
    for (int n = 0; n < (int) sampleRate; ++n)
        circuit (0.0);

    const auto mix = drive * drive;
    const auto dry = std::sin ((1.0 - mix) * std::numbers::pi / 2.0), wet = std::sin (mix * std::numbers::pi / 2.0);
    test::Signal output (input.size());
    for (std::size_t n = 0; n < input.size(); ++n)
        output[n] = (float) (dry * input[n] + wet * circuit (input[n]));
    return output;
}

struct DriveTone
{
    float drive, amplitude;
    double hz;
    int harmonic;
    double toleranceDb;
};

constexpr DriveTone driveTones[] = {
    { 1.0f, 0.01f, 100.0, 1, 0.1 },   // the stages' small-signal gain
    { 1.0f, 0.01f, 20.0, 1, 0.1 },    // the couplings' and the blocker's corners below
    { 1.0f, 0.01f, 1000.0, 1, 0.1 },  // the capacitor's corner above
    { 1.0f, 0.01f, 8000.0, 1, 0.1 },
    { 1.0f, 0.3f, 200.0, 1, 0.1 },    // clipped
    { 1.0f, 0.3f, 200.0, 2, 0.3 },    // the operating point's asymmetry
    { 1.0f, 0.3f, 200.0, 3, 0.3 },
    { 1.0f, 1.0f, 500.0, 1, 0.1 },
    { 1.0f, 1.0f, 500.0, 3, 0.3 },
    { 0.5f, 0.3f, 200.0, 1, 0.1 },    // a quarter of the way to the driven sound
    { 0.7f, 0.05f, 300.0, 1, 0.1 },
};

TEST (TransistorDriveTimbre, TonePartialsFollowTheCircuitAndTheEqualPowerMix)
{
    for (auto [drive, amplitude, hz, harmonic, toleranceDb] : driveTones)
    {
        auto params = dsp::make_transistor_drive (chowdsp::StringLiteral { "snd_" }, chowdsp::StringLiteral { "snd" }, 0.0f);
        test::setParameter (*params.amount, drive);
        dsp::TransistorDriveEffect effect { params };
        effect.prepareToPlay (sampleRate, 256);
        effect.reset(); // at the knob without a glide, from the settled circuit

        const auto input = test::sine ((int) (1.0 * sampleRate), hz, sampleRate, amplitude);
        test::EffectBlockRunner runner;
        const auto output = runner.process (effect, input, 256);
        const auto expected = referenceDrive (input, drive);

        const auto partialDb = [hz = hz, harmonic = harmonic] (const test::Signal& x)
        { return measure::toDb (measure::toneAmplitude (measure::slice (x, sampleRate, 0.5, 1.0), sampleRate, harmonic * hz)); };
        EXPECT_NEAR (partialDb (output), partialDb (expected), toleranceDb)
            << "drive " << drive << " amplitude " << amplitude << " at " << hz << " Hz, harmonic " << harmonic;
    }
}
} // namespace transistor_drive_sound_test
