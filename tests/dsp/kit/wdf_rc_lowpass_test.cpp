/*
 * Checks that a wave digital RC low-pass matches a directly coded bilinear-transform filter sample
 * for sample. The circuit is an ideal source over a series adaptor of a resistor and capacitor. It
 * is run with both the trapezoidal capacitor and the alpha capacitor at alpha 1. A further test
 * checks its steady-state sine gain against the same filter's frequency response. BilinearRC
 * supplies both the recurrence and H (e^jw), and expectMatchesBilinear pairs each new circuit with
 * a fresh reference.
 */
#include "dsp/kit/wdf/adaptors.h"
#include "dsp/kit/wdf/one_ports.h"
#include "dsp/kit/wdf/sources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

namespace wdf_rc_lowpass_test
{
using namespace chowdsp::wdft;
struct RCCase
{
    double R, C, fs;
};

constexpr RCCase rcCases[] = {
    { 1000.0, 1.0e-7, 48000.0 }, // corner 1592 Hz
    { 10000.0, 4.7e-9, 44100.0 }, // corner 3386 Hz
    { 220.0, 1.0e-6, 96000.0 }, // corner 723 Hz
};

/** RC low-pass driven by an ideal source: the capacitor's voltage, sample by sample. */
template <typename Capacitor>
struct RCLowpass
{
    // The constructor is variadic, so capacitor types needing different constructor arguments (the
    // alpha one takes a fourth) share this struct.
    template <typename... CapacitorArgs>
    explicit RCLowpass (double R, CapacitorArgs... capacitorArgs) : r (R), c (capacitorArgs...)
    {
    }

    double process (double x)
    {
        source.setVoltage (x);
        // The source must receive the series adaptor's up-going wave before the adaptor scatters
        // the source's reflection down to r and c. This follows the same order as every other run
        // in these tests.
        source.incident (series.reflected());
        series.incident (source.reflected());
        // the series adaptor turns the loop round: the capacitor sits at minus the source's polarity
        return -voltage (c);
    }

    ResistorT<double> r;
    Capacitor c;
    WDFSeriesT<double, ResistorT<double>, Capacitor> series { r, c };
    IdealVoltageSourceT<double, decltype (series)> source { series };
};

/** The bilinear transform of 1 / (1 + s R C), s = 2 fs (1 - 1/z) / (1 + 1/z):
    y[n] = b0 (x[n] + x[n-1]) - a1 y[n-1], K = 2 fs R C, b0 = 1 / (1 + K), a1 = (1 - K) / (1 + K). */
struct BilinearRC
{
    explicit BilinearRC (const RCCase& c)
    {
        // For R 1000, C 1e-7 and fs 48000: K = 9.6, b0 = 1 / 10.6 ≈ 0.0943, and a1 = -8.6 / 10.6 ≈
        // -0.811.
        const auto K = 2.0 * c.fs * c.R * c.C;
        b0 = 1.0 / (1.0 + K);
        a1 = (1.0 - K) / (1.0 + K);
    }

    double process (double x)
    {
        // x1 and y1 start at 0, matching a capacitor that starts uncharged.
        const auto y = b0 * (x + x1) - a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }

    std::complex<double> response (double f, double fs) const
    {
        const auto zInv = std::polar (1.0, -2.0 * std::numbers::pi * f / fs);
        // This evaluates H (z) = b0 (1 + z^-1) / (1 + a1 z^-1) on the unit circle, with z^-1 =
        // e^(-j 2 pi f / fs).
        return b0 * (1.0 + zInv) / (1.0 + a1 * zInv);
    }

    double b0 = 0, a1 = 0, x1 = 0, y1 = 0;
};

// A slow sine, a fast sine near 1.3 rad per sample, and an impulse every 17 samples exercise both
// smooth and transient behaviour.
double testSignal (int n) { return std::sin (0.05 * n) + 0.5 * std::sin (1.3 * n + 0.2) + (n % 17 == 0 ? 1.0 : 0.0); }

template <typename MakeCircuit>
void expectMatchesBilinear (MakeCircuit&& make)
{
    for (const auto& rc : rcCases)
    {
        auto circuit = make (rc);
        BilinearRC reference { rc };
        for (int n = 0; n < 2000; ++n)
        {
            const auto x = testSignal (n);
            // A bound of 1e-12 is near double rounding, so the circuit must realise the same
            // recurrence, not just a similar response.
            ASSERT_NEAR (circuit->process (x), reference.process (x), 1.0e-12) << "R " << rc.R << " sample " << n;
        }
    }
}

TEST (WdfRCLowpass, TrapezoidalCapacitorIsTheBilinearTransform)
{
    expectMatchesBilinear ([] (const RCCase& rc) {
        return std::make_unique<RCLowpass<CapacitorT<double>>> (rc.R, rc.C, rc.fs);
    });
}

TEST (WdfRCLowpass, AlphaCapacitorWithAlphaOneIsTrapezoidal)
{
    expectMatchesBilinear ([] (const RCCase& rc) {
        return std::make_unique<RCLowpass<CapacitorAlphaT<double>>> (rc.R, rc.C, rc.fs, 1.0);
    });
}

TEST (WdfRCLowpass, SteadyStateSineFollowsTheAnalyticResponse)
{
    const RCCase rc { 1000.0, 1.0e-7, 48000.0 };
    const BilinearRC reference { rc };
    for (double f : { 100.0, 1591.55, 8000.0 })
    {
        RCLowpass<CapacitorT<double>> circuit { rc.R, rc.C, rc.fs };
        const auto w = 2.0 * std::numbers::pi * f / rc.fs;
        // 4800 samples (0.1 s at 48 kHz) let the start-up transient decay. The 48000 measured
        // samples are one second, which is whole cycles at 100 and 8000 Hz.
        constexpr int settle = 4800, length = 48000;
        std::complex<double> correlation {};
        for (int n = 0; n < settle + length; ++n)
        {
            const auto y = circuit.process (std::sin (w * n));
            // Summing y (2 / N) e^(-jwn) over the settled part picks out the output's amplitude at
            // w. Its magnitude is then compared with |H|.
            if (n >= settle)
                correlation += y * std::polar (2.0 / length, -w * n);
        }
        EXPECT_NEAR (std::abs (correlation), std::abs (reference.response (f, rc.fs)), 1.0e-3) << f;
    }
}
} // namespace wdf_rc_lowpass_test
