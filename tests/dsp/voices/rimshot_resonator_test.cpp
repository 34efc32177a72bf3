/*
 * Checks the rimshot resonator's wave digital model in two ways. First, the static ImpedanceCalc
 * functions, which turn four port resistances into the up-port resistance and a 5x5 scattering
 * matrix. Second, a RimshotResonatorWDF instance driven sample by sample after prepare and
 * setComponentValues. The matrix's first row is compared with its closed form, and whole scattered
 * waves with the circuit's port equations, recomputed in double. The O functor's three branches,
 * repeated settings and recovery from a NaN on reset are checked as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/voices/rimshot_resonator.h"

namespace rimshot_resonator_test
{
using vamba::dsp::RimshotResonatorWDF;
using Calc = RimshotResonatorWDF::ImpedanceCalc;

/** A capacitor's port resistance, 1 / (2 C fs). */
double capacitorResistance (double c, double fs) { return 1.0 / (2.0 * c * fs); }

TEST (RimshotResonator, UpPortResistanceOfTheConstructionValues)
{
    const auto rc = capacitorResistance (4.7e-9, 48000.0);
    EXPECT_NEAR (rc, 2216.312, 1.0e-3);
    // One megohm, two 4.7 nF capacitors at 48 kHz and 5.6 kilohms give about 7.2753e10 ohms. The
    // prepared instance below must agree within float precision.
    EXPECT_NEAR (Calc::upPortResistance (1000000.0, rc, rc, 5600.0), 7.2753e10, 0.0001e10);

    RimshotResonatorWDF resonator;
    resonator.prepare (48000.0f);
    resonator.setComponentValues (1000000.0f, 5600.0f, 4.7e-9f, 4.7e-9f);
    EXPECT_NEAR (resonator.getUpPortResistance(), 7.2753e10f, 0.0001e10f);
}

struct Ports
{
    double r1, r2, r3, r4;
};
// Each row is r1 to r4. The second and third rows are the rim voice's two resonators at 48 kHz: 1
// / (2 x 2.2e-9 x 48000) is about 4734.85. The last two rows put r2 and r3 a factor of ten apart,
// in both orders.
constexpr Ports portCases[] = {
    { 1000000.0, 2216.312, 2216.312, 5600.0 },
    { 1100010.0, 2216.312, 2216.312, 5000.0 },
    { 600000.0, 4734.85, 2604.17, 880.0 },
    { 100000.0, 11574.1, 1157.41, 500.0 },
    { 2000000.0, 1157.41, 11574.1, 10000.0 },
};

TEST (RimshotResonator, FirstRowFollowsItsClosedForm)
{
    // Ro passes through float, giving 0.100000001490116, so it matches a float constant rather
    // than the exact 0.1.
    const double Ro = (double) 0.1f;
    for (auto [r1, r2, r3, r4] : portCases)
    {
        const auto ru = Calc::upPortResistance (r1, r2, r3, r4);
        const auto S = Calc::scatteringMatrix (ru, r1, r2, r3, r4);
        // Every entry of the row shares this denominator. S[0][0] must be exactly zero, because
        // the up port is given the resistance computed for it just above.
        const auto den = r1 * r3 + r1 * r4 + r2 * r3 + r2 * r4 + r3 * r4 - Ro * (r1 + r2 + r3);
        const double expected[] = { 0.0,
                                    (Ro * r2 - r2 * r3 - r2 * r4 - r3 * r4) / den,
                                    (r1 * r3 + r1 * r4 - Ro * r1 - Ro * r3) / den,
                                    (r1 * r4 + Ro * r2) / den,
                                    (r1 * r3 - Ro * (r1 + r2 + r3)) / den };
        EXPECT_EQ (S[0][0], 0.0f) << r1;
        for (size_t k = 1; k < 5; ++k)
            EXPECT_NEAR (S[0][k], expected[k], 2.0e-6 * std::abs (expected[k]) + 1.0e-9) << r1 << " " << k;
    }
}

TEST (RimshotResonator, ScatteredWavesObeyThePortEquations)
{
    const double Ri = 1.0e9, A = 100.0, Ro = (double) 0.1f;
    // Arbitrary incident waves, one per port, with signs mixed so that no equation holds by
    // symmetry.
    const double a[] = { 0.3, -0.7, 0.2, 0.5, -0.1 };
    for (auto [r1, r2, r3, r4] : portCases)
    {
        const auto ru = Calc::upPortResistance (r1, r2, r3, r4);
        const auto S = Calc::scatteringMatrix (ru, r1, r2, r3, r4);
        const double R[] = { ru, r1, r2, r3, r4 };
        double u[5], i[5];
        for (size_t k = 0; k < 5; ++k)
        {
            double b = 0.0;
            for (size_t c = 0; c < 5; ++c)
                b += (double) S[k][c] * a[c];
            // Voltage-wave definitions: u = (a + b) / 2 and i = (a - b) / (2 R).
            u[k] = 0.5 * (a[k] + b);
            i[k] = (a[k] - b) / (2.0 * R[k]);
        }
        // Each equation's residual against the size of its largest term (the matrix is float).
        const double tolerance = 1.0e-5;
        EXPECT_NEAR (u[1] + u[2] + u[3], 0.0, tolerance) << r1;
        // The current sums are scaled by r4 so they share a tolerance with the voltage equations.
        EXPECT_NEAR ((i[2] - i[3] - i[4]) * r4, 0.0, tolerance) << r1;
        EXPECT_NEAR ((i[0] - i[1] + i[3] + i[4]) * r4, 0.0, tolerance) << r1;
        EXPECT_NEAR (u[0] - u[2] - u[4] - Ri * i[0], 0.0, tolerance) << r1;
        // The looser tolerance is needed because A x Ri = 1e11 magnifies the float error in i[0].
        EXPECT_NEAR (u[4] - u[3] - A * Ri * i[0] + Ro * (i[1] - i[3]), 0.0, 1.0e-3) << r1;
    }
}

TEST (RimshotResonator, OmegaBranches)
{
    const RimshotResonatorWDF::O omega;
    const auto cubic = [] (float x) { return 0.6313183f + 0.36319527f * x + 0.047759313f * x * x - 0.0013142931f * x * x * x; };
    // The threshold lies between -3.3414597, which gives exactly 0, and -3.3414595, which already
    // follows the cubic.
    EXPECT_EQ (omega (-3.3414597f), 0.0f);
    EXPECT_EQ (omega (-10.0f), 0.0f);
    EXPECT_NEAR (omega (-3.3414595f), cubic (-3.3414595f), 1.0e-6f);
    EXPECT_NEAR (omega (0.0f), 0.6313183f, 1.0e-7f);
    EXPECT_NEAR (omega (7.999f), cubic (7.999f), 1.0e-5f);
    // From 8 on: x - ln x, with the logarithm's cubic fit (a few thousandths off).
    EXPECT_NEAR (omega (8.0f), 8.0f - std::log (8.0f), 5.0e-3f);
    EXPECT_NEAR (omega (100.0f), 100.0f - std::log (100.0f), 5.0e-3f);
}

TEST (RimshotResonator, SettingTheSameValuesKeepsTheCircuit)
{
    RimshotResonatorWDF resonator;
    resonator.prepare (48000.0f);
    resonator.setComponentValues (1100010.0f, 5000.0f, 4.7e-9f, 4.7e-9f);
    const auto ru = resonator.getUpPortResistance();
    const auto S = resonator.getScatteringMatrix();
    // Setting the same values a second time must leave the resistance and the matrix bit for bit
    // the same.
    resonator.setComponentValues (1100010.0f, 5000.0f, 4.7e-9f, 4.7e-9f);
    EXPECT_EQ (resonator.getUpPortResistance(), ru);
    EXPECT_EQ (resonator.getScatteringMatrix(), S);
}

/** Drives a 1 ms pulse of height `height` and returns the largest output magnitude over 50 ms. */
float ringPeak (RimshotResonatorWDF& resonator, float height)
{
    float peak = 0.0f;
    // 2400 samples is 50 ms at 48 kHz, and the 48-sample pulse is 1 ms.
    for (int n = 0; n < 2400; ++n)
    {
        const auto y = resonator.processSample (n < 48 ? height : 0.0f);
        if (! std::isfinite (y))
            return y;
        peak = std::max (peak, std::abs (y));
    }
    return peak;
}

TEST (RimshotResonator, RingsAfterAPulseAndRecoversFromANonFiniteSampleOnReset)
{
    RimshotResonatorWDF resonator;
    resonator.prepare (48000.0f);
    resonator.setComponentValues (1100010.0f, 5000.0f, 4.7e-9f, 4.7e-9f);
    const auto healthy = ringPeak (resonator, 0.5f);
    EXPECT_GT (healthy, 0.01f);

    resonator.processSample (std::numeric_limits<float>::quiet_NaN());
    // The zero sample after the NaN carries it on through the state before the reset.
    resonator.processSample (0.0f);
    resonator.reset();
    // Component values are set again after the reset, in the same order as after prepare, before
    // the same pulse is driven.
    resonator.setComponentValues (1100010.0f, 5000.0f, 4.7e-9f, 4.7e-9f);
    const auto afterReset = ringPeak (resonator, 0.5f);
    ASSERT_TRUE (std::isfinite (afterReset));
    EXPECT_NEAR (afterReset, healthy, 0.05f * healthy);
}
} // namespace rimshot_resonator_test
