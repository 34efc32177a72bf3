#pragma once

#include <cmath>

namespace vamba::dsp::hysteresis
{
/** The Langevin function L = coth(Q) - 1/Q and its first two derivatives at one Q. */
template <typename Float>
struct Langevin
{
    Float value, d1, d2;
};

/** L and its derivatives (the second only `withDerivative`, else 0) away from Q = 0, by a rational
    approximation of coth, P / (Q S): no hyperbolic function on the per-sample path, and one
    reciprocal gives both coth Q and 1/Q. For a double or a vector of them, in the same operations. */
template <bool withDerivative, typename Float>
[[gnu::always_inline]] inline Langevin<Float> langevin_away_from_zero (Float q) noexcept
{
    const Float q2 = q * q;
    const Float p = ((28.0 * q2 + 3150.0) * q2 + 62370.0) * q2 + 135135.0;
    const Float s = ((q2 + 378.0) * q2 + 17325.0) * q2 + 135135.0;
    const Float reciprocal = 1.0 / (q * s);
    const Float cothQ = p * reciprocal;
    const Float oneOverQ = s * reciprocal;
    const Float coth2 = cothQ * cothQ;

    Langevin<Float> result { cothQ - oneOverQ, oneOverQ * oneOverQ - coth2 + 1.0, Float {} };
    if constexpr (withDerivative)
        result.d2 = 2.0 * cothQ * (coth2 - 1.0) - 2.0 * oneOverQ * oneOverQ * oneOverQ;
    return result;
}

/** Magnetic hysteresis in the Jiles-Atherton form: the input is the field H, the output the
    magnetisation M, one sample at a time in double precision.

    dM/dt = R(M, H, dH/dt) follows the Langevin anhysteretic curve Ms L((H + alpha M) / a) with a lag
    set by the coercivity k and the reversibility c; each sample solves
        M[n] - M[n-1] = Tw (R[n] + R[n-1]),  Tw = T / 1.9
    implicitly by at most two Newton steps. The result is a soft, level-dependent saturation
    that remembers a little of where the signal came from.

    The solver runs per sample at twice the host rate in every saturating voice, so it calls no
    transcendental function (coth is a rational approximation), caches its coefficient products and
    divides once per evaluation of the Langevin function and once per Newton step. */
struct HysteresisProcessing
{
    /** Inter-domain coupling. */
    static constexpr double alpha = 0.0016;
    /** A first Newton correction at or below this (or any negative one) ends the solve. */
    static constexpr double secondStepThreshold = 0.0001;
    /** `settle` treats a stored field or field rate within this of zero as silence. */
    static constexpr double restThreshold = 1.0e-7;

    /** Starts with the coefficients of no saturation; owners set theirs before the first sample. */
    HysteresisProcessing() noexcept { set_saturation (0.0f); }

    /** Stores the rate, derives the step and clears the state. */
    void set_sample_rate (double newSampleRate) noexcept;

    /** Clears the stored magnetisation, field and field rate; the coefficients stay. */
    void clear_state() noexcept;

    /** The stored magnetisation, field and field rate: all the next sample's solve starts from. */
    struct State
    {
        double m = 0.0, h = 0.0, h_rate = 0.0;
    };

    State get_state() const noexcept { return { prev_m, prev_h, prev_h_rate }; }

    /** Puts back a state taken by get_state; the coefficients stay. */
    void set_state (State state) noexcept
    {
        prev_m = state.m;
        prev_h = state.h;
        prev_h_rate = state.h_rate;
    }

    /** Coefficients from the saturation amount s in 0..1: more saturation lowers Ms and the
        curve's steepness Ms / a, so the same input comes out smaller and more compressed. */
    void set_saturation (float s) noexcept;

    /** One sample: field h in, magnetisation out. Always inlined, like the solver below it, so a
        block loop built for a wider instruction set runs the whole solve in that set. */
    [[gnu::always_inline]] double process_sample (double h) noexcept;

    /** The implicit solve of one sample for field h and its rate hRate, starting from the stored
        magnetisation; at most `maxSteps` Newton steps, each after the first only while the last
        correction is above `secondStepThreshold`. */
    template <int maxSteps, typename Float>
    [[gnu::always_inline]] Float NRSolver (Float h, Float hRate) noexcept;

    /** After a block: a stored field and field rate that have died away are set to exact zero,
        and then the magnetisation too, so silence comes to rest at zero instead of drifting
        through tiny values. */
    void settle() noexcept;

    double sample_rate = 48000.0;
    double sample_period = 1.0 / 48000.0;
    double step_weight = sample_period / 1.9;
    /** Largest magnitude of magnetisation accepted from the solver. */
    double upper_limit = 20.0;

    double prev_m = 0.0;
    double prev_h = 0.0;
    double prev_h_rate = 0.0;

    // Coefficients, all set together by set_saturation.
    double m_s = 0.0;
    double a = 1.0;
    double k = 0.47875;
    double c = 0.49;
    double one_minus_c = 0.51;

    // Products of Ms, a, c and alpha, formed once per coefficient change instead of per sample.
    double ms_over_a = 0.0;
    double alpha_ms_over_a = 0.0;
    double c_ms_over_a = 0.0;
    double alpha_c_ms_over_a = 0.0;
    double alpha_c_ms_over_a2 = 0.0;
    double alpha2_c_ms_over_a2 = 0.0;

private:
    /** The lanes that run several models side by side copy these into vectors. */
    friend struct LaneAccess;

    /** The field rate's scale 1.75 / T, 1 / a and (1 - c) k, so none costs a division or a
        product per sample. */
    double field_rate_scale = 1.75 / (1.0 / 48000.0);
    double one_over_a = 1.0;
    double coercion = 0.51 * 0.47875;

    /** The terms of Tw R(M) = Tw hRate (kappa Mdiff / D + f2) / f3 and of its derivative, kept as
        numerators over D so that the solver divides once per step:
            Tw R = rate / (D f3),  Tw dR/dM = (slope / D^2 + Tw R curvature / D) / f3 */
    struct Terms
    {
        double df3;       // D f3,  D = (1 - c) delta k - alpha Mdiff,  f3 = 1 - (alpha c Ms / a) L'
        double f3;
        double rate;      // Tw hRate (kappa Mdiff + f2 D)
        double slope;     // Tw hRate (kappa (1 - c) delta k Mdiff' + f2' D^2)
        double curvature; // (alpha^2 c Ms / a^2) L'' D
    };

    /** Terms at (m, h) for a field rate whose sign gives signedCoercion = (1 - c) delta k and
        whose product with Tw is weightedRate. */
    template <bool withDerivative>
    [[gnu::always_inline]] Terms terms (double m, double h, double signedCoercion, double weightedRate) const noexcept;
};

template <bool withDerivative>
inline HysteresisProcessing::Terms HysteresisProcessing::terms (double m, double h, double signedCoercion, double weightedRate) const noexcept
{
    const auto q = (h + alpha * m) * one_over_a;

    // Langevin function L = coth(Q) - 1/Q and its first two derivatives. Near Q = 0 their series
    // take over, which keeps silence free of the division by Q.
    double langevin, langevinD1, langevinD2 = 0.0;
    if (q > -0.001 && q < 0.001)
    {
        langevin = q * (1.0 / 3.0);
        langevinD1 = 1.0 / 3.0;
        if constexpr (withDerivative)
            langevinD2 = (-2.0 / 15.0) * q;
    }
    else
    {
        const auto away = langevin_away_from_zero<withDerivative> (q);
        langevin = away.value;
        langevinD1 = away.d1;
        langevinD2 = away.d2;
    }

    const auto mDiff = m_s * langevin - m;

    // deltaM = 1 when Mdiff has the sign of the field rate, so 0 for Mdiff = 0 (or not a number).
    const auto kappa = signedCoercion * mDiff > 0.0 ? one_minus_c : 0.0;
    const auto d = signedCoercion - alpha * mDiff;
    const auto f3 = 1.0 - alpha_c_ms_over_a * langevinD1;
    const auto f2 = c_ms_over_a * langevinD1;

    Terms result;
    result.df3 = d * f3;
    result.f3 = f3;
    result.rate = weightedRate * (kappa * mDiff + f2 * d);

    if constexpr (withDerivative)
    {
        // f1' = kappa (Mdiff' / D + alpha Mdiff Mdiff' / D^2) = kappa Mdiff' (D + alpha Mdiff) / D^2,
        // and D + alpha Mdiff is (1 - c) delta k.
        const auto mDiffD = alpha_ms_over_a * langevinD1 - 1.0;
        const auto f2D = alpha_c_ms_over_a2 * langevinD2;
        result.slope = weightedRate * (kappa * signedCoercion * mDiffD + f2D * (d * d));
        result.curvature = alpha2_c_ms_over_a2 * langevinD2 * d;
    }
    else
    {
        result.slope = 0.0;
        result.curvature = 0.0;
    }
    return result;
}

template <int maxSteps, typename Float>
inline Float HysteresisProcessing::NRSolver (Float h, Float hRate) noexcept
{
    static_assert (maxSteps >= 1);

    // delta = sign of the field rate, +1 at 0.
    const auto signedCoercion = [this] (double rate) { return rate >= 0.0 ? coercion : -coercion; };

    // The rate at the previous sample stays a fraction: Tw Rprev = previous.rate / previous.df3.
    const auto previousM = (double) prev_m;
    const auto previous = terms<false> (previousM, prev_h, signedCoercion (prev_h_rate), step_weight * prev_h_rate);

    const auto coercionNow = signedCoercion ((double) hRate);
    const auto weightedRate = step_weight * (double) hRate;

    auto m = previousM;
    for (int step = 0; step < maxSteps; ++step)
    {
        const auto t = terms<true> (m, (double) h, coercionNow, weightedRate);

        // The step  ((M - Mprev) - Tw (R + Rprev)) / (1 - Tw dR/dM)  with its numerator and
        // denominator multiplied by (D f3)^2 and by Rprev's denominator: one division.
        const auto numerator = (((m - previousM) * previous.df3 - previous.rate) * t.df3 - t.rate * previous.df3) * t.df3;
        const auto denominator = previous.df3 * (t.df3 * t.df3 - (t.slope * t.f3 + t.rate * t.curvature));
        const auto correction = numerator / denominator;
        m -= correction;

        // Signed on purpose: a further step is spent only on a large upward correction.
        if (! (correction > secondStepThreshold))
            break;
    }
    return (Float) m;
}

inline double HysteresisProcessing::process_sample (double h) noexcept
{
    // Field rate by a damped backward difference: 1.75 / T times the step, minus 0.75 of the last rate.
    auto hRate = field_rate_scale * (h - prev_h) - 0.75 * prev_h_rate;

    // With no field rate now or before, both rates are zero and the solve returns the stored
    // magnetisation unchanged: a held field (the bias alone on a quiet voice) costs no solve.
    auto m = (hRate == 0.0 && prev_h_rate == 0.0) ? prev_m : NRSolver<2, double> (h, hRate);

    // A failed solve gives silence for this sample and a clean field rate for the next. The
    // magnetisation cannot exceed Ms (at most 2) in either direction, so a result beyond the limit
    // on either side is a solver run-away; left alone on the negative side it sticks there.
    // Written so that a NaN also fails the test.
    if (! (std::abs (m) <= upper_limit))
    {
        m = 0.0;
        hRate = 0.0;
    }

    prev_m = m;
    prev_h = h;
    prev_h_rate = hRate;
    return m;
}
} // namespace vamba::dsp::hysteresis
