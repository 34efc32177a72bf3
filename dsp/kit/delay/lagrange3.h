#pragma once

namespace chowdsp
{
/** Third-order Lagrange interpolation over four consecutive samples x[0..3], read at the fraction
    f (0 <= f < 1) past x[0]: the cubic through the four points evaluated at f,
      y = x0 c0 + x1 c1 + x2 c2 + x3 c3
      c0 = -(f-1)(f-2)(f-3)/6,  c1 = f(f-2)(f-3)/2,  c2 = -f(f-1)(f-3)/2,  c3 = f(f-1)(f-2)/6.
    The weights are factored as JUCE's delay line computes them (f pulled out of the last three),
    so both give the same numbers. Any cubic through the four points is reproduced exactly. */
template <typename SampleType, typename FractionType = SampleType>
inline SampleType lagrange3 (const SampleType* x, FractionType f) noexcept
{
    const auto d1 = f - (FractionType) 1;
    const auto d2 = f - (FractionType) 2;
    const auto d3 = f - (FractionType) 3;

    const auto c0 = -d1 * d2 * d3 / (FractionType) 6;
    const auto c1 = d2 * d3 * (FractionType) 0.5;
    const auto c2 = -d1 * d3 * (FractionType) 0.5;
    const auto c3 = d1 * d2 / (FractionType) 6;

    return x[0] * c0 + f * (x[1] * c1 + x[2] * c2 + x[3] * c3);
}
} // namespace chowdsp
