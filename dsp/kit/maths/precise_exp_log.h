#pragma once

#include "dsp/kit/maths/simd4.h"

/** Four-lane 2^y and log2 x to within a few float roundings of the library's, for per-sample laws
    whose results are held to the exact functions (a compressor's detector and knee). Several times
    cheaper than four library calls: no special cases beyond a clamp, no tables. */
namespace vamba::dsp
{
/** 2^y with i = y rounded to the nearest whole number and f = y - i in [-0.5, 0.5]:
        2^f ~ 1 + f (0.693146978 + f (0.240222421 + f (0.0555073375 + f (0.00967151287 + f 0.00132647239))))
    (within 1e-7 of the exact power), times 2^i through the exponent field. Exactly 1 at y = 0 and
    exact at every whole y. y is held within -126..127, so the result stays a normal float. */
inline float4 exp2_precise (float4 y) noexcept
{
    y = xsimd::min (xsimd::max (y, float4 (-126.0f)), float4 (127.0f));
    const auto i = xsimd::nearbyint_as_int (y);
    const auto f = y - xsimd::to_float (i);
    const auto p = float4 (1.0f)
                   + f * (float4 (0.693146978f) + f * (float4 (0.240222421f) + f * (float4 (0.0555073375f) + f * (float4 (0.00967151287f) + f * float4 (0.00132647239f)))));
    return p * xsimd::bitwise_cast<float4> ((i + int4 (127)) << 23);
}

/** log2 x for a positive normal float x: x = m 2^e with m in [sqrt 1/2, sqrt 2), s = (m - 1) / (m + 1),
        ln m = 2 s (1 + s^2 / 3 + s^4 / 5 + s^6 / 7)
    (|s| <= 0.1716, so the first term left out is below 3e-8), and log2 x = e + ln m / ln 2.
    Exactly 0 at x = 1. Zero, subnormal, negative, infinite and not-a-number inputs give
    meaningless values: callers keep them out. */
inline float4 log2_precise (float4 x) noexcept
{
    const auto bits = xsimd::bitwise_cast<int4> (x);
    auto e = xsimd::to_float (((bits >> 23) & int4 (0xFF)) - int4 (127));
    auto m = xsimd::bitwise_cast<float4> ((bits & int4 (0x007FFFFF)) | int4 (0x3F800000));

    // Mantissas above sqrt 2 are halved, so s stays small on both sides of 1.
    const auto high = m > float4 (1.41421356f);
    m = xsimd::select (high, m * float4 (0.5f), m);
    e = xsimd::select (high, e + float4 (1.0f), e);

    const auto s = (m - float4 (1.0f)) / (m + float4 (1.0f));
    const auto s2 = s * s;
    const auto lnM = float4 (2.0f) * s * (float4 (1.0f) + s2 * (float4 (0.333333333f) + s2 * (float4 (0.2f) + s2 * float4 (0.142857143f))));
    return e + lnM * float4 (1.44269504f);
}
} // namespace vamba::dsp
