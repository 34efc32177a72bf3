#pragma once

#include "dsp/kit/maths/simd4.h"

#include <algorithm>
#include <bit>
#include <cstdint>

/** Decibels and gains without pow, exp or log: the float's exponent field carries the integer
    power of two, a short polynomial the fraction. Cheap enough to run per sample in the mixer,
    the effects' mappings and the limiter's gain computer.

        fast_db_to_gain (dB)   = 2^(dB x 0.1660964)       (0.1660964 = log2 (10) / 20)
        fast_gain_to_db (gain) = 6.0206 x log2 (gain)     (6.0206 = 20 log10 (2))

    Below its floor (or for not-a-number) a conversion answers silence: gain 0, or the floor in dB.
    Every function has a four-lane twin with the floor test as a lane mask. */
namespace vamba::dsp
{
namespace fast_db_detail
{
    /** 2^i for a whole i in -126..127: 1.0's bit pattern with i added to its exponent field. */
    inline float pow2_whole (std::int32_t i) noexcept
    {
        return std::bit_cast<float> (0x3F800000u + (static_cast<std::uint32_t> (i) << 23));
    }

    inline float4 pow2_whole (int4 i) noexcept
    {
        return xsimd::bitwise_cast<float4> ((i << 23) + int4 (0x3F800000));
    }

    /** The whole part i of t, toward zero and one lower for every negative t (so a negative whole
        t yields t - 1 and a fraction of 1; the polynomials reach 2 there, so nothing jumps).
        t is held below 128 first: larger values would overflow the exponent field, and every
        caller's range stays far below. */
    inline std::int32_t whole_part (float& t) noexcept
    {
        t = std::min (t, 127.99f);
        const auto i = static_cast<std::int32_t> (t);
        return t < 0.0f ? i - 1 : i;
    }

    inline int4 whole_part (float4& t) noexcept
    {
        t = xsimd::min (t, float4 (127.99f));
        const auto whole = xsimd::to_float (xsimd::to_int (t));
        return xsimd::to_int (xsimd::select (t < float4 (0.0f), whole - float4 (1.0f), whole));
    }

    /** Splits x > 0 into x = m 2^e with m in [1, 2). */
    inline float split_exponent (float x, float& exponent) noexcept
    {
        const auto bits = std::bit_cast<std::uint32_t> (x);
        exponent = static_cast<float> (static_cast<std::int32_t> ((bits >> 23) & 0xFFu) - 127);
        return std::bit_cast<float> ((bits & 0x807FFFFFu) | 0x3F800000u);
    }

    inline float4 split_exponent (float4 x, float4& exponent) noexcept
    {
        const auto bits = xsimd::bitwise_cast<int4> (x);
        exponent = xsimd::to_float (((bits >> 23) & int4 (0xFF)) - int4 (127));
        return xsimd::bitwise_cast<float4> ((bits & int4 (static_cast<std::int32_t> (0x807FFFFFu))) | int4 (0x3F800000));
    }
} // namespace fast_db_detail

/** 2^(dB x 0.1660964) with the fraction through p(f) = 1 + f (0.660234 + 0.33976606 f)
    (p(0) = 1, p(1) = 2.0000000298; within about 0.27 % of the exact power, 0.023 dB).
    0 when dB is at or below the floor, or not a number. */
inline float fast_db_to_gain (float dB, float floorDb = -100.0f) noexcept
{
    if (! (dB > floorDb))
        return 0.0f;

    auto t = dB * 0.1660964f;
    const auto i = fast_db_detail::whole_part (t);
    const auto f = t - static_cast<float> (i);
    const auto p = 1.0f + f * (0.660234f + 0.33976606f * f);
    return p * fast_db_detail::pow2_whole (i);
}

inline float4 fast_db_to_gain (float4 dB, float floorDb = -100.0f) noexcept
{
    const auto audible = dB > float4 (floorDb);
    auto t = dB * float4 (0.1660964f);
    const auto i = fast_db_detail::whole_part (t);
    const auto f = t - xsimd::to_float (i);
    const auto p = float4 (1.0f) + f * (float4 (0.660234f) + float4 (0.33976606f) * f);
    return xsimd::select (audible, p * fast_db_detail::pow2_whole (i), float4 (0.0f));
}

/** 6.0206 x log2 (gain), with log2 (m 2^e) = e + (-0.3465554 m + 2.0396662) m - 1.6931108
    (exact at m = 1 and 2, within about 0.0076 between). The floor when the gain is not above 0
    (zero, negative, not a number), and never less than the floor.
    The quadratic is summed as (2.0396662 m - 1.6931108) - 0.3465554 m^2: at m = 1 the first
    difference is exact in float, so unity gain reads 0 dB within 4e-7 instead of twice that. */
inline float fast_gain_to_db (float gain, float floorDb = -100.0f) noexcept
{
    if (! (gain > 0.0f))
        return floorDb;

    float e;
    const auto m = fast_db_detail::split_exponent (gain, e);
    const auto l = e + ((2.0396662f * m - 1.6931108f) + -0.3465554f * (m * m));
    return std::max (6.0206f * l, floorDb);
}

inline float4 fast_gain_to_db (float4 gain, float floorDb = -100.0f) noexcept
{
    const auto positive = gain > float4 (0.0f);
    float4 e;
    const auto m = fast_db_detail::split_exponent (gain, e);
    const auto l = e + ((float4 (2.0396662f) * m - float4 (1.6931108f)) + float4 (-0.3465554f) * (m * m));
    return xsimd::select (positive, xsimd::max (float4 (6.0206f) * l, float4 (floorDb)), float4 (floorDb));
}

/** log2 (x) for x > 0 through a cubic on the mantissa, for the limiter's gain computer where the
    quadratic's 0.0076 would show: e + (0.15922001 m - 1.0597453) m^2 + (3.0646958 m - 2.1641705)
    (within about 0.00088). */
inline float fast_log2_cubic (float x) noexcept
{
    float e;
    const auto m = fast_db_detail::split_exponent (x, e);
    return e + (0.15922001f * m - 1.0597453f) * (m * m) + (3.0646958f * m - 2.1641705f);
}

inline float4 fast_log2_cubic (float4 x) noexcept
{
    float4 e;
    const auto m = fast_db_detail::split_exponent (x, e);
    return e + (float4 (0.15922001f) * m - float4 (1.0597453f)) * (m * m) + (float4 (3.0646958f) * m - float4 (2.1641705f));
}

/** 2^y through a cubic on the fraction, 1 + f (0.6954244 + f (0.22630759 + 0.07826803 f))
    (within about 0.01 %); y is raised to at least -126 so the exponent field stays a normal one. */
inline float fast_exp2_cubic (float y) noexcept
{
    auto t = std::max (y, -126.0f);
    const auto i = fast_db_detail::whole_part (t);
    const auto f = t - static_cast<float> (i);
    const auto p = 1.0f + f * (0.6954244f + f * (0.22630759f + 0.07826803f * f));
    return p * fast_db_detail::pow2_whole (i);
}

inline float4 fast_exp2_cubic (float4 y) noexcept
{
    auto t = xsimd::max (y, float4 (-126.0f));
    const auto i = fast_db_detail::whole_part (t);
    const auto f = t - xsimd::to_float (i);
    const auto p = float4 (1.0f) + f * (float4 (0.6954244f) + f * (float4 (0.22630759f) + float4 (0.07826803f) * f));
    return p * fast_db_detail::pow2_whole (i);
}
} // namespace vamba::dsp
