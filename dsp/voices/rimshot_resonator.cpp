#include "dsp/voices/rimshot_resonator.h"

#include <cmath>
#include <utility>

namespace vamba::dsp
{
namespace
{
    constexpr double inputResistance = 1.0e9;
    constexpr double openLoopGain = 100.0;
    /** Single-precision 0.1, as the amplifier's (negative) output resistance enters the equations. */
    constexpr double outputResistance = static_cast<double> (0.1f);

    using Matrix5 = std::array<std::array<double, 5>, 5>;

    /** Solves lhs X = rhs in place (rhs becomes X) by Gaussian elimination with partial pivoting. */
    void solveInPlace (Matrix5& lhs, Matrix5& rhs) noexcept
    {
        for (int col = 0; col < 5; ++col)
        {
            int pivot = col;
            for (int row = col + 1; row < 5; ++row)
                if (std::abs (lhs[(size_t) row][(size_t) col]) > std::abs (lhs[(size_t) pivot][(size_t) col]))
                    pivot = row;
            std::swap (lhs[(size_t) col], lhs[(size_t) pivot]);
            std::swap (rhs[(size_t) col], rhs[(size_t) pivot]);

            const auto inv = 1.0 / lhs[(size_t) col][(size_t) col];
            for (int row = 0; row < 5; ++row)
            {
                if (row == col)
                    continue;
                const auto factor = lhs[(size_t) row][(size_t) col] * inv;
                if (factor == 0.0)
                    continue;
                for (size_t k = 0; k < 5; ++k)
                {
                    lhs[(size_t) row][k] -= factor * lhs[(size_t) col][k];
                    rhs[(size_t) row][k] -= factor * rhs[(size_t) col][k];
                }
            }
        }
        for (size_t row = 0; row < 5; ++row)
        {
            const auto inv = 1.0 / lhs[row][row];
            for (auto& x : rhs[row])
                x *= inv;
        }
    }
} // namespace

double RimshotResonatorWDF::ImpedanceCalc::upPortResistance (double r1, double r2, double r3, double r4) noexcept
{
    const auto Ri = inputResistance, A = openLoopGain, Ro = outputResistance;
    const auto num = r1 * r2 * r3 + r1 * r2 * r4 + r1 * r3 * r4
                     + (A + 1.0) * Ri * (r1 * r4 + r2 * r3 + r2 * r4 + r3 * r4)
                     + Ri * r1 * r3 - Ro * r1 * r2 - Ro * Ri * (r1 + r2 + r3);
    const auto den = r1 * r3 + r1 * r4 + r2 * r3 + r2 * r4 + r3 * r4 - Ro * (r1 + r2 + r3);
    return num / den;
}

std::array<std::array<float, 5>, 5> RimshotResonatorWDF::ImpedanceCalc::scatteringMatrix (double ru, double r1, double r2, double r3, double r4) noexcept
{
    const auto Ri = inputResistance, A = openLoopGain, Ro = outputResistance;

    // The five port equations as M u + K i = 0 (rows: the loop Rfb-C58-C59, node M, the current
    // through Ri, the input loop, the amplifier output).
    const Matrix5 M { {
        { 0.0, 1.0, 1.0, 1.0, 0.0 },
        { 0.0, 0.0, 0.0, 0.0, 0.0 },
        { 0.0, 0.0, 0.0, 0.0, 0.0 },
        { 1.0, 0.0, -1.0, 0.0, -1.0 },
        { 0.0, 0.0, 0.0, -1.0, 1.0 },
    } };
    const Matrix5 K { {
        { 0.0, 0.0, 0.0, 0.0, 0.0 },
        { 0.0, 0.0, 1.0, -1.0, -1.0 },
        { 1.0, -1.0, 0.0, 1.0, 1.0 },
        { -Ri, 0.0, 0.0, 0.0, 0.0 },
        { -A * Ri, Ro, 0.0, -Ro, 0.0 },
    } };
    const std::array<double, 5> W { 1.0 / ru, 1.0 / r1, 1.0 / r2, 1.0 / r3, 1.0 / r4 };

    // u = (a + b) / 2, i = (a - b) / (2 R):  (M - K W) b = -(M + K W) a.
    Matrix5 lhs {}, rhs {};
    for (size_t row = 0; row < 5; ++row)
        for (size_t col = 0; col < 5; ++col)
        {
            lhs[row][col] = M[row][col] - K[row][col] * W[col];
            rhs[row][col] = -(M[row][col] + K[row][col] * W[col]);
        }
    solveInPlace (lhs, rhs);

    std::array<std::array<float, 5>, 5> S {};
    for (size_t row = 0; row < 5; ++row)
        for (size_t col = 0; col < 5; ++col)
            S[row][col] = static_cast<float> (rhs[row][col]);
    // The up port is adapted by construction: no echo of the wave from above.
    S[0][0] = 0.0f;
    return S;
}

RimshotResonatorWDF::RimshotResonatorWDF() = default;

void RimshotResonatorWDF::setComponentValues (float newRfb, float newRg, float newC58, float newC59)
{
    chowdsp::wdft::ScopedDeferImpedancePropagation deferral { rtype };
    rfb.setResistanceValue (newRfb);
    rg.setResistanceValue (newRg);
    c58.setCapacitanceValue (newC58);
    c59.setCapacitanceValue (newC59);
}

void RimshotResonatorWDF::prepare (float sampleRate)
{
    c58.prepare (sampleRate);
    c59.prepare (sampleRate);
    cin.prepare (sampleRate);
}

bool RimshotResonatorWDF::storedWavesFinite() const noexcept
{
    const float waves[] = { rtype.wdf.a, rtype.wdf.b, rfb.wdf.a, c58.wdf.a, c59.wdf.a, rg.wdf.a,
                            c58.wdf.b, c59.wdf.b, cin.wdf.a, cin.wdf.b, diode.wdf.a, diode.wdf.b };
    for (auto w : waves)
        if (! std::isfinite (w))
            return false;
    return true;
}

void RimshotResonatorWDF::reset() noexcept
{
    c58.reset();
    c59.reset();
    cin.reset();

    if (storedWavesFinite())
        return;

    // One silent exchange at the junction: with the capacitors cleared every port sends 0, so
    // the junction's stored incident and scattered waves become 0 (and so do its ports' waves).
    rtype.reflected();
    rtype.incident (0.0f);
    c58.reset();
    c59.reset();
    for (auto* w : { &rtype.wdf, &rfb.wdf, &c58.wdf, &c59.wdf, &rg.wdf, &cin.wdf, &vin.wdf, &ra.wdf, &rb.wdf, &rc.wdf,
                     &s1.wdf, &p1.wdf, &p2.wdf, &s2.wdf, &s3.wdf, &diode.wdf })
        w->a = w->b = 0.0f;
}
} // namespace vamba::dsp
