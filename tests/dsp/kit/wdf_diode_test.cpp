/*
 * Checks the Wright omega estimates used by the WDF diode against tabulated values: omega3, a
 * piecewise cubic, and omega4, which refines it by one Newton step. It also checks where the
 * pieces join, and checks the fast log and exp helpers against the standard library. DiodeT is run
 * behind a resistive source and its voltage is compared with a bisection solution of Shockley's
 * equation. The last tests check that the diode's derived constants track a change of port
 * resistance, and that a custom omega functor replaces the built-in estimate.
 */
#include "dsp/kit/wdf/diode.h"
#include "dsp/kit/wdf/one_ports.h"
#include "dsp/kit/wdf/sources.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wdf_diode_test
{
using namespace chowdsp::wdft;
/** w (x) solves y + ln y = x. */
struct OmegaCase
{
    float x, omega;
};

// Each omega solves y + ln y = x. For example, x = 1 gives y = 1, and x = e + 1 gives y = e.
constexpr OmegaCase omegaCases[] = {
    { -1.0f, 0.27846454f }, // W (1 / e)
    { 0.0f, 0.56714329f }, // the omega constant
    { 1.0f, 1.0f },
    { 3.7182818f, 2.7182818f }, // e + 1 -> e
    { 10.0f, 7.7922997f },
    { 30.0f, 26.650141f },
};

TEST (WdfDiode, OmegaEstimatesFollowTheWrightOmegaFunction)
{
    // Both are coarse by design: the cubic is within about 0.15 (2 % above 8), and the Newton
    // step (which takes e^(x - y) ~ y in its slope) within about 2.5 %.
    for (auto [x, expected] : omegaCases)
    {
        // The cubic's bound is max (0.15, 2 %): 0.15 near x = 0, but about 0.53 at x = 30.
        EXPECT_NEAR (omega::omega3 (x), expected, std::max (0.15f, 0.02f * expected)) << x;
        EXPECT_NEAR (omega::omega4 (x), expected, 0.025f * expected) << x;
    }
}

TEST (WdfDiode, BestQualityIsOneNewtonStepFromTheCubic)
{
    for (float x : { -5.0f, -1.0f, 0.0f, 1.0f, 3.7182818f, 7.9f, 10.0f })
    {
        const double y = omega::omega3 (x);
        // This is the Newton step for f (y) = y - e^(x - y). The slope 1 + e^(x - y) is
        // approximated by 1 + y, and the step is evaluated in double.
        const double refined = y - (y - std::exp ((double) x - y)) / (y + 1.0);
        EXPECT_NEAR (omega::omega4 (x), refined, 1.0e-3 * std::abs (refined) + 1.0e-6) << x;
    }
}

TEST (WdfDiode, OmegaPiecesMeetAtTheirBounds)
{
    // Below about -3.3414597, omega3 returns exactly 0. Just above that point the cubic begins
    // near 0, so the two pieces meet without a jump.
    EXPECT_EQ (omega::omega3 (-3.3414597f), 0.0f);
    EXPECT_NEAR (omega::omega3 (-3.3414595f), 0.0f, 1.0e-6f); // the cubic starts at about 0
    // Both sides of 8 give about 5.92056, so the cubic and the upper piece agree there to within
    // 1e-5.
    EXPECT_NEAR (omega::omega3 (7.9999995f), 5.92056f, 1.0e-5f);
    EXPECT_NEAR (omega::omega3 (8.0f), 5.92056f, 1.0e-5f);
}

TEST (WdfDiode, FastLogarithmAndExponential)
{
    for (float x : { 1.0f, 2.0f, 8.0f, 100.0f, 1.0e6f })
        EXPECT_NEAR (omega::log_approx (x), std::log (x), 1.0e-3f * std::max (1.0f, std::log (x))) << x;
    for (float x : { -5.0f, -1.0f, 0.0f, 0.5f, 3.0f })
        EXPECT_NEAR (omega::exp_approx (x), std::exp (x), 1.0e-3f * std::exp (x)) << x;
    // In float, std::exp (-1000) is 0, but exp_approx gives 2^-126, the smallest normal float.
    EXPECT_EQ (omega::exp_approx (-1000.0f), std::ldexp (1.0f, -126));
}

TEST (WdfDiode, SolvesShockleysEquationBehindAResistiveSource)
{
    struct Case
    {
        double volts, resistance, Is, Vt;
    };
    constexpr Case cases[] = {
        { 1.0, 1000.0, 2.52e-9, 0.02585 },
        { 5.0, 4700.0, 1.0e-12, 0.02585 },
        { -1.0, 1000.0, 2.52e-9, 0.02585 }, // reverse: only -Is flows
        { 0.2, 100.0, 4.352e-9, 0.0492701 },
    };
    for (auto [volts, resistance, Is, Vt] : cases)
    {
        // The exact diode voltage: (volts - vd) / R = Is (e^(vd / Vt) - 1), by bisection.
        double low = -std::abs (volts) - 1.0, high = std::abs (volts) + 1.0;
        // Each pass halves the bracket. The bracket starts at ±(|volts| + 1), so 200 halvings
        // leave it far below double precision.
        for (int i = 0; i < 200; ++i)
        {
            // The resistor current falls as mid rises and the diode current grows, so a larger
            // resistor current puts the root above mid.
            const auto mid = 0.5 * (low + high);
            ((volts - mid) / resistance > Is * std::expm1 (mid / Vt) ? low : high) = mid;
        }

        ResistiveVoltageSourceT<float> source { (float) resistance };
        DiodeT<float, decltype (source)> diode { source, (float) Is, (float) Vt };
        source.setVoltage ((float) volts);
        // The source reflects first, the diode answers with its own reflected wave, and the source
        // takes that wave back. The diode voltage is then (a + b) / 2 of the settled pair.
        diode.incident (source.reflected());
        source.incident (diode.reflected());

        // A tolerance of 1e-3 V covers the float diode and its approximate omega against the
        // double bisection.
        EXPECT_NEAR (voltage (diode), low, 1.0e-3) << volts << " V, " << resistance << " ohm";
    }
}

TEST (WdfDiode, DerivedValuesFollowAnImpedanceChange)
{
    ResistorT<float> r { 1000.0f };
    DiodeT<float, decltype (r), DiodeQuality::Good> diode { r, 1.0e-9f, 0.025f, 2.0f };
    // Arithmetic on the arguments: 2 R Is = 2 * 1000 * 1e-9, and 2e-5 = 1000 * 1e-9 / (0.025 * 2).
    // Quadrupling R to 4000 quadruples both values.
    EXPECT_FLOAT_EQ (diode.getTwoRIs(), 2.0e-6f);
    EXPECT_FLOAT_EQ (diode.getRIsOverVt(), 2.0e-5f);
    r.setResistanceValue (4000.0f);
    EXPECT_FLOAT_EQ (diode.wdf.R, 4000.0f);
    EXPECT_FLOAT_EQ (diode.getTwoRIs(), 8.0e-6f);
    EXPECT_FLOAT_EQ (diode.getRIsOverVt(), 8.0e-5f);
    EXPECT_FLOAT_EQ (diode.getLogRIsOverVt(), std::log (8.0e-5f));
}

TEST (WdfDiode, ACustomOmegaFunctionReplacesTheKitsEstimate)
{
    struct Zero
    {
        // Returning 0 whatever the input leaves only the terms outside omega in the reflected
        // wave.
        float operator() (float) const noexcept { return 0.0f; }
    };
    ResistorT<float> r { 1000.0f };
    DiodeT<float, decltype (r), DiodeQuality::Best, Zero> diode { r, 1.0e-9f };
    diode.incident (0.5f);
    EXPECT_FLOAT_EQ (diode.reflected(), 0.5f + 2.0e-6f); // b = a + 2 R Is - 2 Vt * 0
}
} // namespace wdf_diode_test
