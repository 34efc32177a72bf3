#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

/** What the voices' circuits and filters should do to a quiet signal, worked out from their element
    values and filter formulas in double precision: the references the sound tests hold the rendered
    voices to. Nothing here runs product code.

    Discrete filters are evaluated at z = e^(j w); a circuit discretised by the bilinear transform
    (trapezoidal capacitors) is its analog response at s = 2 fs (z - 1) / (z + 1), so its digital
    response at f is the analog one at s = j 2 fs tan (pi f / fs). */
namespace vamba::test::circuits
{
using Complex = std::complex<double>;
inline constexpr double pi = std::numbers::pi;

inline Complex unitDelay (double hz, double sampleRate) { return std::polar (1.0, -2.0 * pi * hz / sampleRate); }

/** The analog frequency the bilinear transform (no prewarping) maps `hz` onto, as s = j w. */
inline Complex bilinearS (double hz, double sampleRate) { return { 0.0, 2.0 * sampleRate * std::tan (pi * hz / sampleRate) }; }

/** The digital pole z that the bilinear transform makes of an analog pole s. */
inline Complex bilinearPole (Complex s, double sampleRate) { return (1.0 + s / (2.0 * sampleRate)) / (1.0 - s / (2.0 * sampleRate)); }

/** A digital pole's ring: its frequency in Hz and how fast it dies away in dB per second. */
inline double poleHz (Complex z, double sampleRate) { return std::arg (z) * sampleRate / (2.0 * pi); }
inline double poleDecayDbPerSecond (Complex z, double sampleRate) { return -20.0 * std::log10 (std::abs (z)) * sampleRate; }

/** First-order low-pass, bilinear, prewarped to fc: 1 / (1 + j tan (pi f / fs) / tan (pi fc / fs)). */
inline Complex firstOrderLowpass (double hz, double cutoffHz, double sampleRate)
{
    return 1.0 / Complex (1.0, std::tan (pi * hz / sampleRate) / std::tan (pi * cutoffHz / sampleRate));
}

/** The state-variable high-pass run sample by sample, in double (topology-preserving, trapezoidal):
    g = tan (pi fc / fs), h = 1 / (1 + g (g + k)); per sample v = x - s2, out = h v - (g + k) h s1,
    bp = g h v + h s1, lp = s2 + g^2 h v + g h s1, s1 = 2 bp - s1, s2 = 2 lp - s2. */
struct StateVariableHighpassRun
{
    StateVariableHighpassRun (double cutoffHz, double k, double sampleRate)
        : g (std::tan (pi * cutoffHz / sampleRate)), k (k), h (1.0 / (1.0 + g * (g + k)))
    {
    }

    double process (double x)
    {
        const auto v = x - s2;
        const auto out = h * v - (g + k) * h * s1;
        const auto bp = g * h * v + h * s1;
        const auto lp = s2 + g * g * h * v + g * h * s1;
        s1 = 2.0 * bp - s1;
        s2 = 2.0 * lp - s2;
        return out;
    }

    double g, k, h, s1 = 0.0, s2 = 0.0;
};

/** The kicks' pulse shaper for a signal small enough to leave its diode shut (the zero branch of
    the Omega function keeps it exactly linear): the input low-pass, then the low-passed source
    driving the 4.7 kohm output resistor through 15 nF in parallel with 100 kohm, read across the
    output resistor and doubled,
        2 Ro / (Ro + RL / (1 + s C RL)),
    with the capacitor's alpha transform (alpha 0.029): s = (1 + alpha) fs (1 - z^-1) / (1 + alpha z^-1). */
inline Complex kickPulseShaper (double hz, double inputCutoffHz, double sampleRate)
{
    constexpr double ro = 4700.0, rl = 100000.0, c = 1.5e-8, alpha = 0.029;
    const auto zInv = unitDelay (hz, sampleRate);
    const auto s = (1.0 + alpha) * sampleRate * (1.0 - zInv) / (1.0 + alpha * zInv);
    const auto branch = rl / (1.0 + s * c * rl);
    return firstOrderLowpass (hz, inputCutoffHz, sampleRate) * 2.0 * ro / (ro + branch);
}

/** Solves a x = b for a small complex system (Gaussian elimination with partial pivoting). */
template <std::size_t N>
std::array<Complex, N> solveLinear (std::array<std::array<Complex, N>, N> a, std::array<Complex, N> b)
{
    for (std::size_t col = 0; col < N; ++col)
    {
        auto pivot = col;
        for (auto r = col + 1; r < N; ++r)
            if (std::abs (a[r][col]) > std::abs (a[pivot][col]))
                pivot = r;
        std::swap (a[col], a[pivot]);
        std::swap (b[col], b[pivot]);
        for (auto r = col + 1; r < N; ++r)
        {
            const auto f = a[r][col] / a[col][col];
            for (auto c = col; c < N; ++c)
                a[r][c] -= f * a[col][c];
            b[r] -= f * b[col];
        }
    }
    std::array<Complex, N> x {};
    for (auto r = N; r-- > 0;)
    {
        auto sum = b[r];
        for (auto c = r + 1; c < N; ++c)
            sum -= a[r][c] * x[c];
        x[r] = sum / a[r][r];
    }
    return x;
}

/** The bridged-T resonator's circuit: equal capacitors C across Rfb (output O to inverting input N),
    Rg from their junction M to ground, an amplifier of gain 100 with 1e9 ohm between its inputs
    P and N and -0.1 ohm at its output, driven at P.

    As the wave-digital model runs it, the source at P sees the junction's up-going wave of the
    previous sample: a0 = 2 Vs - z^-1 b0. With the port's voltage (a0 + b0) / 2 and current
    (a0 - b0) / (2 R0) that is V(P) = Vs (1 + D) - R0 D I(P), D = (1 - z^-1) / (1 + z^-1) = s / (2 fs):
    the source gains a series inductance of R0 / (2 fs), R0 being the junction's port resistance
    (about 1e10 ohm). It sets the voices' pitch and decay as much as the amplifier does. */
struct BridgedT
{
    double rfb, rg, capacitance;

    /** 1 / (2 pi C sqrt (Rfb Rg)): the T's notch, the circuit's nominal tuning. */
    double nominalHz() const { return 1.0 / (2.0 * pi * capacitance * std::sqrt (rfb * rg)); }

    static BridgedT tunedTo (double hz, double rfb, double rg) { return { rfb, rg, 1.0 / (2.0 * pi * hz * std::sqrt (rfb * rg)) }; }

    /** Node voltages P, N, M, O with the capacitors' admittance `y`, when the source row is
        `source` (coefficients of P and N) = `drive`. */
    std::array<Complex, 4> nodes (Complex y, std::array<Complex, 2> source, Complex drive) const
    {
        const auto gin = 1.0e-9, gout = 1.0 / -0.1, gf = 1.0 / rfb, g = 1.0 / rg;
        // rows: the source, then KCL at N, M and O (the amplifier's inner source is 100 (P - N))
        const std::array<std::array<Complex, 4>, 4> a { { { source[0], source[1], 0.0, 0.0 },
                                                          { gin, -gin - gf - y, y, gf },
                                                          { 0.0, y, -2.0 * y - g, y },
                                                          { 100.0 * gout, gf - 100.0 * gout, y, -gout - gf - y } } };
        return solveLinear<4> (a, { drive, 0.0, 0.0, 0.0 });
    }

    /** R0: the resistance into P with each capacitor closed by its port resistance 1 / (2 C fs). */
    double portResistance (double sampleRate) const
    {
        const auto v = nodes (2.0 * capacitance * sampleRate, { 1.0, 0.0 }, 1.0);
        return 1.0 / std::real (1.0e-9 * (v[0] - v[1]));
    }

    /** y / Vs at complex frequency s (in the bilinear transform's s-plane at `sampleRate`),
        y = V(c2) + V(rg) = 2 V(M) - V(O). */
    Complex response (Complex s, double sampleRate) const
    {
        const auto d = s / (2.0 * sampleRate);
        const auto r0d = portResistance (sampleRate) * d * 1.0e-9;
        const auto v = nodes (s * capacitance, { 1.0 + r0d, -r0d }, 1.0 + d);
        return 2.0 * v[2] - v[3];
    }

    /** The digital response at `hz`. */
    Complex response (double hz, double sampleRate) const { return response (bilinearS (hz, sampleRate), sampleRate); }

    /** The ringing pole (upper half of the bilinear s-plane) of the circuit closed by a feedback
        `k (s)` from y back into Vs: the root of 1 / H (s) - k (s) near the nominal tuning, by
        Newton's method. */
    template <typename Feedback>
    Complex ringPole (double sampleRate, Feedback k) const
    {
        const auto w = 2.0 * pi * nominalHz();
        auto s = Complex (-0.1 * w, w);
        const auto f = [&] (Complex x) { return 1.0 / response (x, sampleRate) - k (x); };
        for (int i = 0; i < 60; ++i)
        {
            const auto h = 1.0e-7 * std::abs (s);
            const auto step = f (s) * h / (f (s + h) - f (s));
            s -= step;
            if (std::abs (step) < 1.0e-12 * std::abs (s))
                break;
        }
        return s;
    }

    Complex ringPole (double sampleRate) const
    {
        return ringPole (sampleRate, [] (Complex) { return Complex {}; });
    }
};
} // namespace vamba::test::circuits
