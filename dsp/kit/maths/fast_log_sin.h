#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

/** The polynomial logarithm, sine and power of two of the voices' noise: Box-Muller pairs and the
    snare's logistic curve run per sample, where library calls would cost more than the rest of
    the voice. All in single precision. */
namespace vamba::dsp
{
/** log2 (u) for u > 0: with u = m 2^k, m in [1, 2),
    log2 u ~ ((-0.08213036 m + 0.6497095) m^2 + (-2.1341298 m + 4.086378)) m - 2.5198274 + k. */
inline float fast_log2 (float u) noexcept
{
    const auto bits = std::bit_cast<std::uint32_t> (u);
    const auto k = static_cast<float> (static_cast<std::int32_t> ((bits >> 23) & 0xFFu) - 127);
    const auto m = std::bit_cast<float> ((bits & 0x807FFFFFu) | 0x3F800000u);
    return ((-0.08213036f * m + 0.6497095f) * (m * m) + (-2.1341298f * m + 4.086378f)) * m - 2.5198274f + k;
}

/** ln (u) = 0.6931472 log2 (u), through the polynomial above. */
inline float fast_ln (float u) noexcept
{
    return 0.6931472f * fast_log2 (u);
}

/** sin (t) for t in [-pi, pi]: t (pi^2 - t^2) (0.10125663 + t^2 (-0.0065009617 + 0.00013989932 t^2)).
    Exact zeros at 0 and +-pi, within about 0.075 % elsewhere (1.00074 at pi / 2). */
inline float fast_sin (float t) noexcept
{
    const auto t2 = t * t;
    return t * (9.869605f - t2) * (0.10125663f + t2 * (-0.0065009617f + 0.00013989932f * t2));
}

/** 2^x with j = floor (x), f = x - j:
    (1 + f (0.693147182 + f 0.241068169 + f^2 (0.0521277487 + f 0.0136568975))) 2^j.
    Within about 1.2e-5 of the exact power. x is held within -126..128, where 2^j stays a normal float, so a logistic curve fed with large
    values saturates instead of wrapping the exponent field. */
inline float fast_exp2 (float x) noexcept
{
    x = std::clamp (x, -126.0f, 127.99f);
    const auto whole = static_cast<std::int32_t> (x);
    const auto j = x < static_cast<float> (whole) ? whole - 1 : whole; // floor
    const auto f = x - static_cast<float> (j);
    const auto p = 1.0f + f * (0.693147182f + f * 0.241068169f + (f * f) * (0.0521277487f + f * 0.0136568975f));
    return p * std::bit_cast<float> (0x3F800000u + (static_cast<std::uint32_t> (j) << 23));
}
} // namespace vamba::dsp
