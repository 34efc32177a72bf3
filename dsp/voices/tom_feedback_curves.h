#pragma once

#include <cmath>
#include <cstdint>

#include <xsimd/xsimd.hpp>

/* The tanh and asinh of the tom body's feedback, per sample: worked in double precision and
   rounded once, they give the nearest float for all but a few inputs in a million (the float
   library's own functions miss by an ulp for some percent of inputs) at well under half the
   library's work. The ring's pitch hangs on how these two compress, so nothing coarser than the
   float itself will do. Inline here so that the filter's per-sample step inlines into the loops
   that run it. */
namespace vamba::dsp::tom_feedback
{
inline constexpr double ln2 = 0.69314718055994530942;

/** Below 1, Lambert's continued fraction for tanh cut after its seventh term, a [7/6]
    rational good to far beyond float; above, 1 - 2 / (e^2|v| + 1), where nothing cancels. */
[[gnu::always_inline]] inline float tanhOf (float v) noexcept
{
    const auto x = static_cast<double> (v);
    const auto magnitude = std::abs (x);
    if (magnitude < 1.0)
    {
        const auto x2 = x * x;
        const auto numerator = x * (135135.0 + x2 * (17325.0 + x2 * (378.0 + x2)));
        const auto denominator = 135135.0 + x2 * (62370.0 + x2 * (3150.0 + x2 * 28.0));
        return static_cast<float> (numerator / denominator);
    }
    if (magnitude > 9.0)
        return std::copysign (1.0f, v); // 1 - tanh v < 3e-8 rounds to 1
    return static_cast<float> (std::copysign (1.0 - 2.0 / (std::exp (2.0 * magnitude) + 1.0), x));
}

/** asinh u = ln (|u| + sqrt (u^2 + 1)), signed, of the two state updates at once (they do not
    depend on each other). ln a for a >= 1: a = 2^k f with f in [sqrt 1/2, sqrt 2),
    ln f = 2 atanh s with s = (f - 1) / (f + 1), |s| < 0.172, by its series up to s^13
    (within 2e-12 relative). Below 2^-12 the cubic correction is under half an ulp, so u
    itself is the answer; infinities and NaN pass through too. */
[[gnu::always_inline]] inline void asinhOfBoth (float u0, float u1, float& out0, float& out1) noexcept
{
    using double2 = xsimd::make_sized_batch_t<double, 2>;
    using uint2 = xsimd::make_sized_batch_t<std::uint64_t, 2>;

    const double2 x { static_cast<double> (u0), static_cast<double> (u1) };
    const auto magnitude = xsimd::abs (x);
    const auto a = magnitude + xsimd::sqrt (magnitude * magnitude + double2 (1.0));

    // The exponent field read as a whole number through the mantissa of 2^52, exactly.
    const auto bits = xsimd::bitwise_cast<uint2> (a);
    const auto exponent = xsimd::bitwise_cast<double2> ((bits >> 52) | uint2 (0x4330000000000000ull)) - double2 (0x1.0p52 + 1023.0);
    const auto mantissa = xsimd::bitwise_cast<double2> ((bits & uint2 (0x000FFFFFFFFFFFFFull)) | uint2 (0x3FF0000000000000ull));
    const auto aboveRoot2 = mantissa > double2 (1.4142135623730951);
    const auto f = xsimd::select (aboveRoot2, mantissa * double2 (0.5), mantissa);
    const auto k = xsimd::select (aboveRoot2, exponent + double2 (1.0), exponent);

    const auto s = (f - double2 (1.0)) / (f + double2 (1.0));
    const auto s2 = s * s;
    const auto p = s2 * (double2 (1.0 / 3.0) + s2 * (double2 (1.0 / 5.0) + s2 * (double2 (1.0 / 7.0) + s2 * (double2 (1.0 / 9.0) + s2 * (double2 (1.0 / 11.0) + s2 * double2 (1.0 / 13.0))))));
    const auto ln = k * double2 (ln2) + double2 (2.0) * (s + s * p);

    const auto passThrough = (magnitude < double2 (0x1.0p-12)) || ! (magnitude <= double2 (3.5e38));
    const auto result = xsimd::select (passThrough, x, xsimd::copysign (ln, x));
    alignas (16) double values[2];
    result.store_aligned (values);
    out0 = static_cast<float> (values[0]);
    out1 = static_cast<float> (values[1]);
}
} // namespace vamba::dsp::tom_feedback
