#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/cowbell.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_under_test.h"
#include "tests/support/sound_measures.h"

namespace cowbell_sound_test
{
using namespace vamba;
namespace measure = vamba::test::measure;

using vamba::test::sampleRate;

/** The cowbell on its own parameter set; one full-height hit, dry. */
struct CowbellUnderTest : test::VoiceUnderTest<dsp::CowbellVoice, dsp::CowbellParams>
{
    std::vector<float> hit (double seconds, int velocity = 64)
    {
        rig.prepare (sampleRate, 480);
        rig.press (velocity);
        return rig.renderBlocks ((int) std::ceil (seconds * sampleRate / 480.0), 480, false);
    }
};

/** The envelope capacitor ((1 - snappy) 2000 + 500) nF drains through 20 kohm once the pulse has
    passed (the diode then blocks): tau = 20000 C. The trapezoidal rule makes that the pole
    (1 - 1 / (2 fs tau)) / (1 + 1 / (2 fs tau)); the envelope, and every partial it opens, falls
    -20 log10 of it per sample. */
double cowbellEnvelopeFallDbPerSecond (double snappy)
{
    const auto tau = 20000.0 * ((1.0 - snappy) * 2000.0 + 500.0) * 1.0e-9;
    const auto a = 1.0 / (2.0 * sampleRate * tau);
    return -measure::toDb ((1.0 - a) / (1.0 + a)) * sampleRate;
}

/** The envelope's voltage when a 1 ms pulse of `height` volts ends: the pulse charges
    C = ((1 - snappy) 2000 + 500) nF through 1 kohm and the diode (I = Is (e^(V / Vt) - 1),
    Is = 2.64e-9 A, Vt = 0.03975 V) while 20 kohm drains it; the circuit's equations integrated
    finely (fourth-order Runge-Kutta, 1 us steps). */
double cowbellEnvelopeAfterPulse (double snappy, double height)
{
    constexpr double is = 2.64e-9, vt = 0.03975, charge = 1000.0, drain = 20000.0;
    const auto c = ((1.0 - snappy) * 2000.0 + 500.0) * 1.0e-9;
    // The loop current for a capacitor voltage v: height = v + 1 kohm I + Vt ln (1 + I / Is), by Newton.
    const auto current = [height] (double v)
    {
        auto i = std::max ((height - v) / charge, 0.0);
        for (int step = 0; step < 50; ++step)
        {
            const auto f = charge * i + vt * std::log1p (i / is) - (height - v);
            i = std::max (i - f / (charge + vt / (is + i)), -0.999 * is);
        }
        return i;
    };
    const auto slope = [&] (double v) { return (current (v) - v / drain) / c; };
    constexpr double dt = 1.0e-6;
    double v = 0.0;
    for (int step = 0; step < 1000; ++step)
    {
        const auto k1 = slope (v), k2 = slope (v + 0.5 * dt * k1), k3 = slope (v + 0.5 * dt * k2), k4 = slope (v + dt * k3);
        v += dt / 6.0 * (k1 + 2.0 * k2 + 2.0 * k3 + k4);
    }
    return v;
}

/** The band-pass, s / (s^2 + s / Q + 1) with s = (z - 1) / ((z + 1) tan (pi fc / fs)) (the
    trapezoidal state-variable filter's band output, gain Q at fc), on a partial at `hz` that
    falls `fallDbPerSecond`: its response at the partial's pole. */
double cowbellBandPassDb (double hz, double fallDbPerSecond, double centreHz, double q)
{
    const auto z = std::polar (std::pow (10.0, -fallDbPerSecond / (20.0 * sampleRate)), 2.0 * std::numbers::pi * hz / sampleRate);
    const auto s = (z - 1.0) / ((z + 1.0) * std::tan (std::numbers::pi * centreHz / sampleRate));
    return measure::toDb (std::abs (s / (s * s + s / q + 1.0)));
}

/** The level of the partial near `hz` over the first 0.2 s, through a Hann window. */
double cowbellPartialLevel (const std::vector<float>& x, double hz)
{
    return measure::bandRms (measure::slice (x, sampleRate, 0.002, 0.202), sampleRate, 0.95 * hz, 1.05 * hz);
}

TEST (CowbellSound, TwoSquaresAtTheirPitchesTimesThePitchRatio)
{
    // Oscillators at 800 Hz and 540 Hz, both times 2^p upward and 4^p downward.
    struct Case
    {
        float pitch;
        double ratio;
    };
    const Case cases[] = { { 0.0f, 1.0 }, { -1.0f, 0.25 }, { 1.0f, 2.0 }, { -0.5f, 0.5 }, { 0.5f, std::sqrt (2.0) } };
    for (auto [pitch, ratio] : cases)
    {
        CowbellUnderTest cowbell;
        test::setParameter (*cowbell.params.pitch, pitch);
        const auto spectrum = measure::spectrumOf (measure::slice (cowbell.hit (0.3), sampleRate, 0.002, 0.3), sampleRate);
        for (double base : { 800.0, 540.0 })
        {
            const auto hz = ratio * base;
            EXPECT_NEAR (spectrum.peakFrequency (0.95 * hz, 1.05 * hz), hz, 0.002 * hz) << "pitch " << pitch << ", oscillator at " << base;
        }
    }
}

TEST (CowbellSound, SnappySetsHowFastTheEnvelopeDrains)
{
    // Both oscillators at 800 Hz into a narrow band-pass there: one tone, opened by the envelope,
    // whose peaks fall as the envelope does.
    for (float snappy : { 0.18f, 0.0f, 1.0f })
    {
        CowbellUnderTest cowbell;
        test::setParameter (*cowbell.params.snappy, snappy);
        test::setParameter (*cowbell.params.pitchOsc2, 800.0f);
        test::setParameter (*cowbell.params.cutoff, 800.0f);
        test::setParameter (*cowbell.params.bpfQ, 5.0f);
        const auto expected = cowbellEnvelopeFallDbPerSecond (snappy);
        const auto from = 0.01, to = from + 40.0 / expected;
        const auto measured = measure::ringDecayRate (cowbell.hit (to + 0.01), sampleRate, from, to);
        EXPECT_NEAR (measured, expected, 0.01 * expected) << "snappy " << snappy;
    }
}

TEST (CowbellSound, BandPassAndLevelsShapeTheTwoTones)
{
    struct Setting
    {
        float cutoff = 1250.0f, q = 0.7071f, gain1 = 0.0f, gain2 = 0.0f;
    };
    struct Case
    {
        const char* what;
        Setting a, b;
        double expected800, expected540; // dB of a over b at each oscillator's fundamental
    };
    const auto decay = cowbellEnvelopeFallDbPerSecond (0.18);
    const auto bandPass = [decay] (double hz, double centre, double q) { return cowbellBandPassDb (hz, decay, centre, q); };
    const Case cases[] = {
        { "centre 650 Hz over 2 kHz", { .cutoff = 650.0f }, { .cutoff = 2000.0f },
          bandPass (800.0, 650.0, 0.7071) - bandPass (800.0, 2000.0, 0.7071), bandPass (540.0, 650.0, 0.7071) - bandPass (540.0, 2000.0, 0.7071) },
        { "Q 5 over 0.5 at 800 Hz", { .cutoff = 800.0f, .q = 5.0f }, { .cutoff = 800.0f, .q = 0.5f },
          bandPass (800.0, 800.0, 5.0) - bandPass (800.0, 800.0, 0.5), bandPass (540.0, 800.0, 5.0) - bandPass (540.0, 800.0, 0.5) },
        { "oscillator 1 at +12 dB over -12 dB", { .gain1 = 12.0f }, { .gain1 = -12.0f }, 24.0, 0.0 },
        { "oscillator 2 at -6 dB over +6 dB", { .gain2 = -6.0f }, { .gain2 = 6.0f }, 0.0, -12.0 },
    };
    for (const auto& c : cases)
    {
        const auto render = [] (const Setting& setting)
        {
            CowbellUnderTest cowbell;
            test::setParameter (*cowbell.params.cutoff, setting.cutoff);
            test::setParameter (*cowbell.params.bpfQ, setting.q);
            test::setParameter (*cowbell.params.gainOsc1, setting.gain1);
            test::setParameter (*cowbell.params.gainOsc2, setting.gain2);
            return cowbell.hit (0.25);
        };
        const auto a = render (c.a), b = render (c.b);
        const auto at800 = measure::toDb (cowbellPartialLevel (a, 800.0) / cowbellPartialLevel (b, 800.0));
        const auto at540 = measure::toDb (cowbellPartialLevel (a, 540.0) / cowbellPartialLevel (b, 540.0));
        EXPECT_NEAR (at800, c.expected800, 0.05) << c.what << ", at 800 Hz";
        EXPECT_NEAR (at540, c.expected540, 0.05) << c.what << ", at 540 Hz";
    }
}

TEST (CowbellSound, LevelOfATone)
{
    // Both oscillators at 800 Hz, in phase: x = 2 env e^square, whose fundamental has the amplitude
    // 2 env sinh (1) 4 / pi; the band-pass at 800 Hz, Q 5, passes it at its centre gain, and the
    // output gain is 2.5. Read 20 ms after the hit, as the envelope drains from its charge. A soft
    // hit leaves the diode's drop, Vt ln (I / Is), a larger share of its pulse: velocity 1 with the
    // lowest trigger level 0.25 is a pulse of sqrt 0.25 + (1/127)^2 (1 - sqrt 0.25) V.
    struct Row
    {
        float snappy;
        int velocity; // 0: velocity off, a full-height hit
        double height;
    };
    constexpr Row rows[] = { { 0.18f, 0, 1.0 }, { 1.0f, 0, 1.0 }, { 0.18f, 1, 0.5 + 0.5 / (127.0 * 127.0) } };
    for (auto [snappy, velocity, height] : rows)
    {
        CowbellUnderTest cowbell;
        if (velocity > 0)
        {
            cowbell.voice.voiceIndex = Voice::Cowbell;
            cowbell.voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
        }
        test::setParameter (*cowbell.params.snappy, snappy);
        test::setParameter (*cowbell.params.pitchOsc2, 800.0f);
        test::setParameter (*cowbell.params.cutoff, 800.0f);
        test::setParameter (*cowbell.params.bpfQ, 5.0f);
        const auto out = velocity > 0 ? cowbell.hit (0.05, velocity) : cowbell.hit (0.05);

        // The tone the model gives, x (t) = a env (t) sin (2 pi 800 t), measured through the same
        // window: a fast drain weighs the window's two halves unequally.
        const auto decay = cowbellEnvelopeFallDbPerSecond (snappy);
        const auto gain = 2.5 * std::pow (10.0, cowbellBandPassDb (800.0, decay, 800.0, 5.0) / 20.0) * 2.0 * std::sinh (1.0) * 4.0 / std::numbers::pi;
        const auto charged = cowbellEnvelopeAfterPulse (snappy, height);
        std::vector<float> model (out.size());
        for (size_t n = 48; n < model.size(); ++n)
        {
            const auto t = (double) n / sampleRate;
            const auto envelope = charged * std::pow (10.0, -decay * (t - 0.001) / 20.0);
            model[n] = (float) (gain * envelope * std::sin (2.0 * std::numbers::pi * 800.0 * t));
        }
        const auto levelOf = [] (const std::vector<float>& x) { return measure::bandRms (measure::slice (x, sampleRate, 0.015, 0.025), sampleRate, 600.0, 1000.0); };
        const auto measured = levelOf (out), amplitude = levelOf (model);
        EXPECT_NEAR (measured, amplitude, 0.02 * amplitude) << "snappy " << snappy << ", height " << height;
    }
}
} // namespace cowbell_sound_test
