#pragma once

#include <cmath>

namespace vamba::dsp::hysteresis
{
/** Magnetic hysteresis in the Jiles-Atherton form: the input is the field H, the output the
    magnetisation M, one sample at a time in double precision.

    dM/dt = R(M, H, dH/dt) follows the Langevin anhysteretic curve Ms L((H + alpha M) / a) with a lag
    set by the coercivity k and the reversibility c; each sample solves
        M[n] - M[n-1] = Tw (R[n] + R[n-1]),  Tw = T / 1.9
    implicitly by at most two Newton steps. The result is a soft, level-dependent saturation
    that remembers a little of where the signal came from.

    The solver runs per sample at twice the host rate in every saturating voice, so it calls no
    transcendental function (coth is a rational approximation) and caches its coefficient products. */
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

    /** Coefficients from the saturation amount s in 0..1: more saturation lowers Ms and the
        curve's steepness Ms / a, so the same input comes out smaller and more compressed. */
    void set_saturation (float s) noexcept;

    /** One sample: field h in, magnetisation out. */
    double process_sample (double h) noexcept;

    /** The implicit solve of one sample for field h and its rate hRate, starting from the stored
        magnetisation; at most `maxSteps` Newton steps, each after the first only while the last
        correction is above `secondStepThreshold`. */
    template <int maxSteps, typename Float>
    Float NRSolver (Float h, Float hRate) noexcept;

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
    template <typename Float>
    struct Rate
    {
        Float value;      // dM/dt
        Float derivative; // d(dM/dt)/dM, only when asked for
    };

    template <bool withDerivative, typename Float>
    Rate<Float> rate (Float m, Float h, Float hRate) const noexcept;
};

template <bool withDerivative, typename Float>
inline HysteresisProcessing::Rate<Float> HysteresisProcessing::rate (Float m, Float h, Float hRate) const noexcept
{
    const auto q = (h + (Float) alpha * m) / (Float) a;

    // Langevin function L = coth(Q) - 1/Q and its first two derivatives. Near Q = 0 their series
    // take over, which keeps silence free of the division by Q.
    Float langevin, langevinD1, langevinD2;
    if (q > (Float) -0.001 && q < (Float) 0.001)
    {
        langevin = q / (Float) 3;
        langevinD1 = (Float) 1 / (Float) 3;
        langevinD2 = -((Float) 2 / (Float) 15) * q;
    }
    else
    {
        // A rational approximation of coth: no hyperbolic function on the per-sample path.
        const auto q2 = q * q;
        const auto cothQ = (((28 * q2 + 3150) * q2 + 62370) * q2 + 135135)
                           / (q * (((q2 + 378) * q2 + 17325) * q2 + 135135));
        const auto oneOverQ = (Float) 1 / q;
        const auto coth2 = cothQ * cothQ;
        langevin = cothQ - oneOverQ;
        langevinD1 = oneOverQ * oneOverQ - coth2 + 1;
        langevinD2 = 2 * cothQ * (coth2 - 1) - 2 * oneOverQ * oneOverQ * oneOverQ;
    }

    const auto mDiff = (Float) m_s * langevin - m;
    const auto delta = hRate >= (Float) 0 ? (Float) 1 : (Float) -1;
    const auto signOf = [] (Float x) { return (Float) ((x > 0) - (x < 0)); };
    const auto deltaM = signOf (delta) == signOf (mDiff) ? (Float) 1 : (Float) 0;

    const auto kappa = (Float) one_minus_c * deltaM;
    const auto denominator = (Float) one_minus_c * delta * (Float) k - (Float) alpha * mDiff;

    const auto f1 = kappa * mDiff / denominator;
    const auto f2 = (Float) c_ms_over_a * langevinD1;
    const auto f3 = (Float) 1 - (Float) alpha_c_ms_over_a * langevinD1;

    Rate<Float> result {};
    result.value = hRate * (f1 + f2) / f3;

    if constexpr (withDerivative)
    {
        const auto mDiffD = (Float) alpha_ms_over_a * langevinD1 - 1;
        const auto f1D = kappa * (mDiffD / denominator + (Float) alpha * mDiff * mDiffD / (denominator * denominator));
        const auto f2D = (Float) alpha_c_ms_over_a2 * langevinD2;
        result.derivative = (hRate * (f1D + f2D) + result.value * (Float) alpha2_c_ms_over_a2 * langevinD2) / f3;
    }

    return result;
}

template <int maxSteps, typename Float>
inline Float HysteresisProcessing::NRSolver (Float h, Float hRate) noexcept
{
    static_assert (maxSteps >= 1);

    const auto previousM = (Float) prev_m;
    const auto previousRate = rate<false> (previousM, (Float) prev_h, (Float) prev_h_rate).value;
    const auto weight = (Float) step_weight;

    auto m = previousM;
    for (int step = 0; step < maxSteps; ++step)
    {
        const auto [value, derivative] = rate<true> (m, h, hRate);
        const auto correction = ((m - previousM) - weight * (value + previousRate)) / ((Float) 1 - weight * derivative);
        m -= correction;

        // Signed on purpose: a further step is spent only on a large upward correction.
        if (! (correction > (Float) secondStepThreshold))
            break;
    }
    return m;
}

inline double HysteresisProcessing::process_sample (double h) noexcept
{
    // Field rate by a damped backward difference: 1.75 / T times the step, minus 0.75 of the last rate.
    auto hRate = (1.75 / sample_period) * (h - prev_h) - 0.75 * prev_h_rate;
    auto m = NRSolver<2, double> (h, hRate);

    // A failed solve gives silence for this sample and a clean field rate for the next. The
    // magnetisation cannot exceed Ms (at most 2) in either direction, so a result beyond the limit
    // on either side is a solver run-away; left alone on the negative side it sticks there.
    if (std::isnan (m) || std::abs (m) > upper_limit)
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
