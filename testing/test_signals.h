#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

/** Signals tests and benchmarks feed through what they measure. */
namespace vamba::test
{
/** The rate the tests run the DSP at, unless a test is about another rate. */
inline constexpr double sampleRate = 48000.0;

/** Deterministic white noise, uniform in [-amplitude, amplitude): the same seed gives the same
    samples. */
inline std::vector<float> noise (std::size_t numSamples, float amplitude = 1.0f, std::uint32_t seed = 12345u)
{
    std::vector<float> signal (numSamples);
    for (auto& x : signal)
    {
        seed = seed * 196314165u + 907633515u;
        x = amplitude * ((float) (seed >> 8) * (2.0f / 16777216.0f) - 1.0f);
    }
    return signal;
}

inline std::vector<float> sine (int numSamples, double frequency, double sampleRate, float amplitude = 1.0f)
{
    std::vector<float> signal ((std::size_t) numSamples);
    for (int n = 0; n < numSamples; ++n)
        signal[(std::size_t) n] = amplitude * (float) std::sin (2.0 * std::numbers::pi * frequency * n / sampleRate);
    return signal;
}
} // namespace vamba::test
