#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

/** Fast approximations of the Wright omega function w(x), the solution y of y + ln y = x, which
    gives a diode's wave relation in closed form. Built from polynomials and the float's own
    exponent and mantissa bits, so a diode costs no library logarithm or exponential per sample. */
namespace chowdsp::wdft::omega
{
/** ln x = ln 2 (e + p(m)) for x = m 2^e, 1 <= m < 2, with a cubic p(m) ~ log2 m.
    For positive normal floats; NaN stays NaN. */
inline float log_approx (float x) noexcept
{
    const auto bits = std::bit_cast<std::uint32_t> (x);
    const auto e = (float) ((int) ((bits >> 23) & 0xffu) - 127);
    const auto m = std::bit_cast<float> ((bits & 0x807fffffu) | 0x3f800000u);
    const auto p = -2.2134752f + m * (3.148298f + m * (-1.0988653f + m * 0.16404256f));
    return 0.6931472f * (e + p);
}

/** e^x as 2^t, t = x log2 e floored at -126 (below that the result is 0 for our purpose):
    2^t = 2^k 2^f with k = floor t and a cubic for 2^f. */
inline float exp_approx (float x) noexcept
{
    auto t = 1.442695f * x;
    if (! (t >= -126.0f)) // also catches NaN, which keeps the bit shift below defined
        t = -126.0f;
    t = std::min (t, 127.0f);
    const auto k = std::floor (t);
    const auto f = t - k;
    const auto pow2f = 1.0f + f * (0.6931472f + f * (0.22741129f + f * 0.07944154f));
    const auto pow2k = std::bit_cast<float> ((std::uint32_t) ((int) k + 127) << 23);
    return pow2f * pow2k;
}

/** Third-order estimate: 0 below -3.3414595, a cubic up to 8 (where it meets the next piece at
    5.92056), x - ln x from 8 on. */
inline float omega3 (float x) noexcept
{
    if (x < -3.3414595f)
        return 0.0f;
    if (x < 8.0f)
        return 0.6313183f + x * (0.36319527f + x * (0.04775931f + x * -0.0013142931f));
    return x - log_approx (x);
}

/** The third-order estimate refined by one Newton step: y - (y - e^(x - y)) / (1 + y). */
inline float omega4 (float x) noexcept
{
    const auto y = omega3 (x);
    return y - (y - exp_approx (x - y)) / (y + 1.0f);
}
} // namespace chowdsp::wdft::omega
