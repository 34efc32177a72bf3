#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

/** The free modes of the amplifier-and-bridged-T resonators (the rim's and the congas'), worked out
    from their circuit and the wave-digital rules they run by, in double precision: the reference
    their rings are measured against.

    The circuit: nodes P (amplifier input), X (inverting input), M (middle of the T), Y (output);
    1e9 ohm from P to X; the output Y = 100 (V(P) - V(X)) + 0.1 I, I the current the amplifier
    drives into Y (a negative output resistance); ports, first node to second: 0 the drive P-G,
    1 the bridge resistor Rfb Y-X, 2 the first capacitor X-M, 3 the second capacitor M-Y, 4 the
    shunt resistor Rg M-G. Waves at a port of resistance R: a = u + R i arrives, b = u - R i leaves.

    The junction's up port is adapted (it reflects nothing of what arrives there), and the wave it
    sends up is the one its previous sample's scattering made: a one-sample delay inside the
    resonator's loop that is part of its tuning. */
namespace vamba::test::bridged_t
{
using Complex = std::complex<double>;
using Matrix5 = std::array<std::array<double, 5>, 5>;

struct Parts
{
    double rfb, rg, c1, c2;
};

/** Solves m x = v in place (4 x 4, partial pivoting). */
inline std::array<double, 4> solve4 (std::array<std::array<double, 4>, 4> m, std::array<double, 4> v)
{
    for (size_t col = 0; col < 4; ++col)
    {
        auto pivot = col;
        for (auto row = col + 1; row < 4; ++row)
            if (std::abs (m[row][col]) > std::abs (m[pivot][col]))
                pivot = row;
        std::swap (m[pivot], m[col]);
        std::swap (v[pivot], v[col]);
        for (auto row = col + 1; row < 4; ++row)
        {
            const auto factor = m[row][col] / m[col][col];
            for (auto k = col; k < 4; ++k)
                m[row][k] -= factor * m[col][k];
            v[row] -= factor * v[col];
        }
    }
    std::array<double, 4> x {};
    for (auto row = 4; row-- > 0;)
    {
        auto sum = v[(size_t) row];
        for (auto k = (size_t) row + 1; k < 4; ++k)
            sum -= m[(size_t) row][k] * x[k];
        x[(size_t) row] = sum / m[(size_t) row][(size_t) row];
    }
    return x;
}

/** The junction seen through its five ports: the up port's resistance and the scattering matrix
    b = S a, from node analysis of the circuit with each port a source a_j behind its resistance R_j. */
struct Junction
{
    double upResistance = 0.0;
    Matrix5 S {};
};

inline Junction junctionOf (const Parts& parts, double sampleRate)
{
    constexpr int P = 0, X = 1, M = 2, Y = 3, G = -1;
    constexpr int firstNode[5] = { P, Y, X, M, M }, secondNode[5] = { G, X, M, Y, G };
    constexpr double ri = 1.0e9, gain = 100.0, ro = 0.1;
    std::array<double, 5> r { 0.0, parts.rfb, 1.0 / (2.0 * parts.c1 * sampleRate), 1.0 / (2.0 * parts.c2 * sampleRate), parts.rg };

    // Node voltages for port sources a (ports with `loaded` set carry their resistance) plus a
    // current `drive` into P.
    const auto nodeVoltages = [&] (const std::array<double, 5>& a, bool upLoaded, double drive)
    {
        std::array<std::array<double, 4>, 4> m {};
        std::array<double, 4> v {};
        const auto conductance = [&] (int p, int q, double g)
        {
            if (p >= 0) m[(size_t) p][(size_t) p] += g;
            if (q >= 0) m[(size_t) q][(size_t) q] += g;
            if (p >= 0 && q >= 0)
            {
                m[(size_t) p][(size_t) q] -= g;
                m[(size_t) q][(size_t) p] -= g;
            }
        };
        conductance (P, X, 1.0 / ri);
        // The amplifier drives (V(Y) - 100 (V(P) - V(X))) / 0.1 into Y.
        m[Y][Y] -= 1.0 / ro;
        m[Y][P] += gain / ro;
        m[Y][X] -= gain / ro;
        for (size_t j = 0; j < 5; ++j)
        {
            if (j == 0 && ! upLoaded)
                continue;
            conductance (firstNode[j], secondNode[j], 1.0 / r[j]);
            if (firstNode[j] >= 0) v[(size_t) firstNode[j]] += a[j] / r[j];
            if (secondNode[j] >= 0) v[(size_t) secondNode[j]] -= a[j] / r[j];
        }
        v[P] += drive;
        return solve4 (m, v);
    };
    const auto portVoltage = [&] (const std::array<double, 4>& volts, size_t j)
    {
        return (firstNode[j] >= 0 ? volts[(size_t) firstNode[j]] : 0.0) - (secondNode[j] >= 0 ? volts[(size_t) secondNode[j]] : 0.0);
    };

    Junction junction;
    // Adapted: the up port's resistance is what the circuit shows there with the others loaded.
    junction.upResistance = portVoltage (nodeVoltages ({}, false, 1.0), 0);
    r[0] = junction.upResistance;
    for (size_t k = 0; k < 5; ++k)
    {
        std::array<double, 5> a {};
        a[k] = 1.0;
        const auto volts = nodeVoltages (a, true, 0.0);
        for (size_t j = 0; j < 5; ++j)
            junction.S[j][k] = 2.0 * portVoltage (volts, j) - a[j];
    }
    return junction;
}

/** Eigenvalues of a small square matrix: its characteristic polynomial (Faddeev-LeVerrier), then
    the polynomial's roots (Durand-Kerner). */
inline std::vector<Complex> eigenvalues (const std::vector<std::vector<double>>& a)
{
    const auto n = a.size();
    // p (l) = l^n + c[1] l^(n-1) + ... + c[n]
    std::vector<double> c (n + 1, 0.0);
    c[0] = 1.0;
    std::vector<std::vector<double>> m (n, std::vector<double> (n, 0.0)), am = m;
    for (size_t k = 1; k <= n; ++k)
    {
        // M_k = A M_(k-1) + c_(k-1) I, c_k = -trace (A M_k) / k
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
            {
                double sum = 0.0;
                for (size_t l = 0; l < n; ++l)
                    sum += a[i][l] * m[l][j];
                am[i][j] = sum + (i == j ? c[k - 1] : 0.0);
            }
        m = am;
        double trace = 0.0;
        for (size_t i = 0; i < n; ++i)
            for (size_t l = 0; l < n; ++l)
                trace += a[i][l] * m[l][i];
        c[k] = -trace / (double) k;
    }

    std::vector<Complex> roots (n);
    for (size_t i = 0; i < n; ++i)
        roots[i] = std::pow (Complex { 0.4, 0.9 }, (double) i);
    for (int iteration = 0; iteration < 500; ++iteration)
        for (size_t i = 0; i < n; ++i)
        {
            Complex value = 1.0, denominator = 1.0;
            for (size_t k = 1; k <= n; ++k)
                value = value * roots[i] + c[k];
            for (size_t j = 0; j < n; ++j)
                if (j != i)
                    denominator *= roots[i] - roots[j];
            roots[i] -= value / denominator;
        }
    return roots;
}

/** The ringing mode that lasts longest: of the eigenvalues in the upper half plane, the largest. */
inline Complex slowestRing (const std::vector<Complex>& modes)
{
    Complex slowest {};
    for (auto z : modes)
        if (z.imag() > 1.0e-9 && std::abs (z) > std::abs (slowest))
            slowest = z;
    return slowest;
}
} // namespace vamba::test::bridged_t
