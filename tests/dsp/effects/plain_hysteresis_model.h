#pragma once

#include <cmath>
#include <utility>

namespace vamba::test
{
/** The Jiles-Atherton magnetisation that the saturation runs, its equations written out plainly
    in double precision, each quotient a division, for tests to hold the product to:
    Ms = 0.5 + 1.5 (1 - s), a = Ms / (0.01 + 6 (1.25 - 0.75 s)), k = 0.47875, c = 0.49,
    alpha = 0.0016; each sample solved implicitly, M - Mprev = Tw (R + Rprev) with Tw = T / 1.9,
    by one Newton step and a second one after a first correction above 1e-4. The product's
    solver may order its arithmetic differently, but not by more than rounding on a smooth signal. */
struct PlainHysteresisModel
{
    PlainHysteresisModel (double sampleRate, float s)
    {
        T = 1.0 / sampleRate;
        ms = 0.5 + 1.5 * (1.0 - (double) s);
        const float drive = 1.25f - 0.75f * s;
        a = ms / (0.01 + 6.0 * (double) drive);
    }

    /** dM/dt and its derivative by M. */
    std::pair<double, double> rate (double m, double h, double hRate) const
    {
        constexpr double k = 0.47875, c = 0.49, alpha = 0.0016;
        const double q = (h + alpha * m) / a;
        double l, l1, l2;
        if (q > -0.001 && q < 0.001)
        {
            l = q / 3.0;
            l1 = 1.0 / 3.0;
            l2 = -(2.0 / 15.0) * q;
        }
        else
        {
            const double q2 = q * q;
            const double coth = (((28.0 * q2 + 3150.0) * q2 + 62370.0) * q2 + 135135.0) / (q * (((q2 + 378.0) * q2 + 17325.0) * q2 + 135135.0));
            l = coth - 1.0 / q;
            l1 = 1.0 / (q * q) - coth * coth + 1.0;
            l2 = 2.0 * coth * (coth * coth - 1.0) - 2.0 / (q * q * q);
        }
        const double mDiff = ms * l - m;
        const double delta = hRate >= 0.0 ? 1.0 : -1.0;
        const double deltaM = (delta > 0.0 && mDiff > 0.0) || (delta < 0.0 && mDiff < 0.0) ? 1.0 : 0.0;
        const double kappa = (1.0 - c) * deltaM;
        const double d = (1.0 - c) * delta * k - alpha * mDiff;
        const double f1 = kappa * mDiff / d;
        const double f2 = c * ms / a * l1;
        const double f3 = 1.0 - alpha * c * ms / a * l1;
        const double r = hRate * (f1 + f2) / f3;
        const double mDiffD = alpha * ms / a * l1 - 1.0;
        const double f1D = kappa * (mDiffD / d + alpha * mDiff * mDiffD / (d * d));
        const double f2D = alpha * c * ms / (a * a) * l2;
        return { r, (hRate * (f1D + f2D) + r * alpha * alpha * c * ms / (a * a) * l2) / f3 };
    }

    double process (double h)
    {
        double hRate = 1.75 / T * (h - prevH) - 0.75 * prevRate;
        const double w = T / 1.9;
        const double previousRate = rate (prevM, prevH, prevRate).first;
        double m = prevM;
        for (int step = 0; step < 2; ++step)
        {
            const auto [r, dr] = rate (m, h, hRate);
            const double correction = ((m - prevM) - w * (r + previousRate)) / (1.0 - w * dr);
            m -= correction;
            if (! (correction > 0.0001))
                break;
        }
        if (std::isnan (m) || std::abs (m) > 20.0)
        {
            m = 0.0;
            hRate = 0.0;
        }
        prevM = m;
        prevH = h;
        prevRate = hRate;
        return m;
    }

    double T, ms, a;
    double prevM = 0.0, prevH = 0.0, prevRate = 0.0;
};
} // namespace vamba::test
