#include "dsp/effects/hysteresis_lanes.h"

#include "platform/avx_support.h"

#include <algorithm>
#include <cstddef>

namespace vamba::dsp::hysteresis
{
/** The model's private coefficients, for the lanes that copy them into vectors. */
struct LaneAccess
{
    static double field_rate_scale (const HysteresisProcessing& model) noexcept { return model.field_rate_scale; }
    static double one_over_a (const HysteresisProcessing& model) noexcept { return model.one_over_a; }
    static double coercion (const HysteresisProcessing& model) noexcept { return model.coercion; }
};

// The kernel's helpers pass vectors by value but are always inlined: no call crosses the ABI
// that the AVX vectors would change, so the compiler's note about it does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
    // Vectors written with the compiler's vector extensions: the same IEEE operation in every lane,
    // with no fused multiply-add unless the build allows one, which it never does (no -mfma, and
    // the wide kernel's target is plain AVX). Comparisons give lane masks of all ones or zeros.
    using Double2 = double __attribute__ ((vector_size (16)));
    using Mask2 = long long __attribute__ ((vector_size (16)));
    using Float2 = float __attribute__ ((vector_size (8)));
    using Double4 = double __attribute__ ((vector_size (32)));
    using Mask4 = long long __attribute__ ((vector_size (32)));
    using Float4 = float __attribute__ ((vector_size (16)));

    template <int Width>
    struct VectorTypes;

    template <>
    struct VectorTypes<2>
    {
        using D = Double2;
        using M = Mask2;
        using F = Float2;
    };

    template <>
    struct VectorTypes<4>
    {
        using D = Double4;
        using M = Mask4;
        using F = Float4;
    };

    template <int Width>
    struct Kernel
    {
        using D = typename VectorTypes<Width>::D;
        using M = typename VectorTypes<Width>::M;
        using F = typename VectorTypes<Width>::F;

        static constexpr double alpha = HysteresisProcessing::alpha;

        [[gnu::always_inline]] static D splat (double x) noexcept
        {
            D v {};
            for (int l = 0; l < Width; ++l)
                v[l] = x;
            return v;
        }

        [[gnu::always_inline]] static bool any (M mask) noexcept
        {
            auto result = false;
            for (int l = 0; l < Width; ++l)
                result = result || mask[l] != 0;
            return result;
        }

        [[gnu::always_inline]] static bool all (M mask) noexcept
        {
            auto result = true;
            for (int l = 0; l < Width; ++l)
                result = result && mask[l] != 0;
            return result;
        }

        /** The coefficients `set_saturation` derives from the amount, one model per lane. */
        struct Coefficients
        {
            D m_s, one_over_a, alpha_ms_over_a, c_ms_over_a, alpha_c_ms_over_a, alpha_c_ms_over_a2, alpha2_c_ms_over_a2;
        };

        /** `set_saturation` on every lane, in the same operations and order; c stays the model's. */
        [[gnu::always_inline]] static Coefficients from_amounts (F s, D c) noexcept
        {
            Coefficients k;
            k.m_s = 0.5 + 1.5 * (1.0 - __builtin_convertvector (s, D));
            const F drive = 1.25f - 0.75f * s;
            const D a = k.m_s / (0.01 + 6.0 * __builtin_convertvector (drive, D));
            k.one_over_a = 1.0 / a;
            const D msOverA = k.m_s * k.one_over_a;
            k.alpha_ms_over_a = alpha * msOverA;
            k.c_ms_over_a = c * msOverA;
            k.alpha_c_ms_over_a = alpha * k.c_ms_over_a;
            k.alpha_c_ms_over_a2 = k.alpha_c_ms_over_a * k.one_over_a;
            k.alpha2_c_ms_over_a2 = alpha * k.alpha_c_ms_over_a2;
            return k;
        }

        [[gnu::always_inline]] static Coefficients select (M mask, const Coefficients& x, const Coefficients& y) noexcept
        {
            return { mask ? x.m_s : y.m_s,
                     mask ? x.one_over_a : y.one_over_a,
                     mask ? x.alpha_ms_over_a : y.alpha_ms_over_a,
                     mask ? x.c_ms_over_a : y.c_ms_over_a,
                     mask ? x.alpha_c_ms_over_a : y.alpha_c_ms_over_a,
                     mask ? x.alpha_c_ms_over_a2 : y.alpha_c_ms_over_a2,
                     mask ? x.alpha2_c_ms_over_a2 : y.alpha2_c_ms_over_a2 };
        }

        struct Terms
        {
            D df3, f3, rate, slope, curvature;
        };

        /** The model's `terms` on every lane; the series near Q = 0 is a per-lane choice. */
        template <bool withDerivative>
        [[gnu::always_inline]] static Terms terms (const Coefficients& k, D oneMinusC, D m, D h, D signedCoercion, D weightedRate) noexcept
        {
            const D q = (h + alpha * m) * k.one_over_a;
            const M nearZero = (q > -0.001) & (q < 0.001);

            // Lanes near zero compute the rational form too and take the series instead.
            const auto away = langevin_away_from_zero<withDerivative> (q);
            const D langevin = nearZero ? q * (1.0 / 3.0) : away.value;
            const D langevinD1 = nearZero ? splat (1.0 / 3.0) : away.d1;

            const D mDiff = k.m_s * langevin - m;
            const D kappa = signedCoercion * mDiff > 0.0 ? oneMinusC : splat (0.0);
            const D d = signedCoercion - alpha * mDiff;
            const D f3 = 1.0 - k.alpha_c_ms_over_a * langevinD1;
            const D f2 = k.c_ms_over_a * langevinD1;

            Terms result;
            result.df3 = d * f3;
            result.f3 = f3;
            result.rate = weightedRate * (kappa * mDiff + f2 * d);

            if constexpr (withDerivative)
            {
                const D langevinD2 = nearZero ? (-2.0 / 15.0) * q : away.d2;
                const D mDiffD = k.alpha_ms_over_a * langevinD1 - 1.0;
                const D f2D = k.alpha_c_ms_over_a2 * langevinD2;
                result.slope = weightedRate * (kappa * signedCoercion * mDiffD + f2D * (d * d));
                result.curvature = k.alpha2_c_ms_over_a2 * langevinD2 * d;
            }
            return result;
        }

        /** One Newton correction from m, in the model's operations and order. */
        [[gnu::always_inline]] static D correction (const Coefficients& k, D oneMinusC, const Terms& previous, D previousM, D m, D h, D coercionNow, D weightedRate) noexcept
        {
            const auto t = terms<true> (k, oneMinusC, m, h, coercionNow, weightedRate);
            const D numerator = (((m - previousM) * previous.df3 - previous.rate) * t.df3 - t.rate * previous.df3) * t.df3;
            const D denominator = previous.df3 * (t.df3 * t.df3 - (t.slope * t.f3 + t.rate * t.curvature));
            return numerator / denominator;
        }

        /** Up to `Width` lanes of equal length; lanes past `used` repeat lane 0, whose results
            they reproduce exactly, so they never decide a second Newton step on their own. */
        [[gnu::always_inline]] static void run (const Lane* lanes, int used) noexcept
        {
            const auto count = lanes[0].count;
            float* data[Width];
            const float* amounts[Width];
            std::ptrdiff_t amountStep[Width];
            // A lane whose amount holds still reads this one value (and its coefficients stay the model's).
            static constexpr float steadyAmount = 0.0f;

            D prevM {}, prevH {}, prevRate {}, fieldRateScale {}, stepWeight {}, upper {}, coercion {}, oneMinusC {}, c {};
            Coefficients steady {};
            M glides {};
            auto anyGlides = false;
            for (int l = 0; l < Width; ++l)
            {
                const auto& lane = lanes[l < used ? l : 0];
                const auto& model = *lane.model;
                data[l] = lane.data;
                amounts[l] = lane.amounts != nullptr ? lane.amounts : &steadyAmount;
                amountStep[l] = lane.amounts != nullptr ? 1 : 0;
                glides[l] = lane.amounts != nullptr ? -1 : 0;
                anyGlides = anyGlides || lane.amounts != nullptr;

                prevM[l] = model.prev_m;
                prevH[l] = model.prev_h;
                prevRate[l] = model.prev_h_rate;
                fieldRateScale[l] = LaneAccess::field_rate_scale (model);
                stepWeight[l] = model.step_weight;
                upper[l] = model.upper_limit;
                coercion[l] = LaneAccess::coercion (model);
                oneMinusC[l] = model.one_minus_c;
                c[l] = model.c;

                steady.m_s[l] = model.m_s;
                steady.one_over_a[l] = LaneAccess::one_over_a (model);
                steady.alpha_ms_over_a[l] = model.alpha_ms_over_a;
                steady.c_ms_over_a[l] = model.c_ms_over_a;
                steady.alpha_c_ms_over_a[l] = model.alpha_c_ms_over_a;
                steady.alpha_c_ms_over_a2[l] = model.alpha_c_ms_over_a2;
                steady.alpha2_c_ms_over_a2[l] = model.alpha2_c_ms_over_a2;
            }

            const D minusCoercion = -coercion;
            const D zero = splat (0.0);
            auto k = steady;

            for (int i = 0; i < count; ++i)
            {
                if (anyGlides)
                {
                    F s {};
                    for (int l = 0; l < Width; ++l)
                        s[l] = amounts[l][i * amountStep[l]];
                    k = select (glides, from_amounts (s, c), steady);
                }

                D h {};
                for (int l = 0; l < Width; ++l)
                    h[l] = (double) data[l][i];

                // The model's damped backward difference, then its shortcut for lanes with no
                // field rate now or before.
                D hRate = fieldRateScale * (h - prevH) - 0.75 * prevRate;
                const M resting = (hRate == 0.0) & (prevRate == 0.0);

                D m = prevM;
                if (! all (resting))
                {
                    const auto previous = terms<false> (k, oneMinusC, prevM, prevH, prevRate >= 0.0 ? coercion : minusCoercion, stepWeight * prevRate);
                    const D coercionNow = hRate >= 0.0 ? coercion : minusCoercion;
                    const D weightedRate = stepWeight * hRate;

                    const D first = correction (k, oneMinusC, previous, prevM, prevM, h, coercionNow, weightedRate);
                    D solved = prevM - first;

                    // Signed on purpose, as in the model: only a large upward correction asks for more.
                    const M again = (first > HysteresisProcessing::secondStepThreshold) & ~resting;
                    if (any (again))
                    {
                        const D second = correction (k, oneMinusC, previous, prevM, solved, h, coercionNow, weightedRate);
                        solved = again ? solved - second : solved;
                    }
                    m = resting ? prevM : solved;
                }

                // The model's guard, written so that a NaN fails it too.
                const M held = (m <= upper) & (m >= -upper);
                m = held ? m : zero;
                hRate = held ? hRate : zero;

                prevM = m;
                prevH = h;
                prevRate = hRate;
                for (int l = 0; l < Width; ++l)
                    data[l][i] = (float) m[l];
            }

            for (int l = 0; l < used; ++l)
            {
                auto& model = *lanes[l].model;
                model.set_state ({ prevM[l], prevH[l], prevRate[l] });
                // A gliding model ends the block on its last amount's coefficients.
                if (lanes[l].amounts != nullptr && count > 0)
                    model.set_saturation (lanes[l].amounts[count - 1]);
                model.settle();
            }
        }
    };

    // Two lanes in SSE2, part of every x86-64 build.
    void run_two (const Lane* lanes, int used) noexcept
    {
        Kernel<2>::run (lanes, used);
    }

    // AVX only (no FMA): fused multiply-adds would round differently from the scalar model.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    [[gnu::target ("avx")]]
#endif
    void run_four (const Lane* lanes, int used) noexcept
    {
        Kernel<4>::run (lanes, used);
    }

    [[gnu::always_inline]] inline void run_alone (const Lane& lane) noexcept
    {
        auto& model = *lane.model;
        if (lane.amounts != nullptr)
        {
            for (int i = 0; i < lane.count; ++i)
            {
                model.set_saturation (lane.amounts[i]);
                lane.data[i] = (float) model.process_sample ((double) lane.data[i]);
            }
        }
        else
        {
            for (int i = 0; i < lane.count; ++i)
                lane.data[i] = (float) model.process_sample ((double) lane.data[i]);
        }
        model.settle();
    }

    void run_alone_default (const Lane& lane) noexcept
    {
        run_alone (lane);
    }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    [[gnu::target ("avx")]]
#endif
    void run_alone_avx (const Lane& lane) noexcept
    {
        run_alone (lane);
    }
} // namespace

void run_lane_alone (const Lane& lane, bool useAvx) noexcept
{
    if (useAvx)
        run_alone_avx (lane);
    else
        run_alone_default (lane);
}

void run_lanes (std::span<const Lane> lanes) noexcept
{
    run_lanes (lanes, avx_acceleration_available());
}

void run_lanes (std::span<const Lane> lanes, bool useAvx) noexcept
{
    const auto width = useAvx ? 4 : 2;

    // Consecutive lanes of one length share a vector.
    for (size_t first = 0; first < lanes.size();)
    {
        auto end = first + 1;
        while (end < lanes.size() && (int) (end - first) < width && lanes[end].count == lanes[first].count)
            ++end;

        const auto used = (int) (end - first);
        if (used == 1)
            run_lane_alone (lanes[first], useAvx);
        else if (useAvx)
            run_four (&lanes[first], used);
        else
            run_two (&lanes[first], used);
        first = end;
    }
}
} // namespace vamba::dsp::hysteresis
