#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/voices/kick_pulse_shaper.h"
#include "testing/filter_response.h"
#include "testing/test_signals.h"
#include "tests/dsp/voices/voice_circuit_responses.h"
#include "tests/support/sound_measures.h"

/** The kicks' pulse shaper heard as a circuit: a quiet sine passes its input low-pass and the
    coupling network into the output resistor, doubled; a held input of either sign settles where
    the resistors (one way) or the diode (the other) put it. */
namespace kick_pulse_shaper_sound_test
{
using namespace vamba;
namespace circuits = test::circuits;
namespace measure = test::measure;

using vamba::test::sampleRate;

struct ShaperProbe
{
    float inputCutoff;
    double probeHz;
};

TEST (KickPulseShaperTimbre, QuietSinePassesTheCouplingNetwork)
{
    // 2 Ro / (Ro + RL / (1 + s C RL)): 2 x 4.7 / 104.7 (-20.9 dB) at low frequencies, rising
    // between the zero at 1 / (2 pi C RL) = 106 Hz and the pole at 1 / (2 pi C (Ro || RL)) = 2.36 kHz
    // to 2 (+6 dB); the input low-pass before it.
    constexpr ShaperProbe probes[] = { { 20000.0f, 20.0 }, { 20000.0f, 106.0 }, { 20000.0f, 500.0 }, { 20000.0f, 2364.0 },
                                       { 20000.0f, 10000.0 }, { 1800.0f, 1000.0 }, { 500.0f, 2000.0 } };
    for (auto [inputCutoff, probeHz] : probes)
    {
        dsp::KickPulseShaper shaper;
        shaper.setInputCutoff (inputCutoff);
        shaper.prepare ((float) sampleRate);
        shaper.settle();

        constexpr float probe = 1.0e-3f; // well inside the diode's zero branch
        const auto measured = test::measured_gain_db (
            [&] (float x)
            {
                auto sample = probe * x;
                shaper.processBlock (chowdsp::BufferView<float> { &sample, 1 });
                return sample / probe;
            },
            probeHz, sampleRate, 0.2);
        EXPECT_NEAR (measured, measure::toDb (std::abs (circuits::kickPulseShaper (probeHz, inputCutoff, sampleRate))), 0.1)
            << inputCutoff << " " << probeHz;
    }
}

TEST (KickPulseShaperTimbre, HeldInputSettlesOnTheResistorsOrTheDiode)
{
    // Held, the capacitor carries no current: (u - V) / RL = V / Ro + Is (e^(V / Vt) - 1) across the
    // diode's way (Is 2.52 nA, Vt 25.85 mV), V = u Ro / (Ro + RL) the other way; the output is 2 V.
    constexpr double ro = 4700.0, rl = 100000.0, is = 2.52e-9, vt = 0.02585;
    for (double u : { 1.0, 4.0 })
    {
        auto held = [u] (double sign)
        {
            dsp::KickPulseShaper shaper;
            shaper.setInputCutoff (20000.0f);
            shaper.prepare ((float) sampleRate);
            shaper.settle();
            std::vector<float> x (4800, (float) (sign * u));
            shaper.processBlock (chowdsp::BufferView<float> { x.data(), (int) x.size() });
            return (double) x.back();
        };
        const auto up = held (1.0), down = held (-1.0);

        auto v = 0.3; // Newton on the diode's way
        for (int i = 0; i < 100; ++i)
        {
            const auto f = (u - v) / rl - v / ro - is * (std::exp (v / vt) - 1.0);
            const auto df = -1.0 / rl - 1.0 / ro - is / vt * std::exp (v / vt);
            v -= f / df;
        }
        EXPECT_NEAR (std::min (std::abs (up), std::abs (down)), 2.0 * v, 0.03 * 2.0 * v) << "the diode's way, " << u;
        EXPECT_NEAR (std::max (std::abs (up), std::abs (down)), 2.0 * u * ro / (ro + rl), 0.01 * 2.0 * u * ro / (ro + rl)) << "the resistors' way, " << u;
        EXPECT_LT (up * down, 0.0) << u;
    }
}
} // namespace kick_pulse_shaper_sound_test
