#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace vamba::test
{
/** White noise, uniform in [-amplitude, amplitude]; the same seed gives the same samples. */
inline std::vector<float> noise (std::size_t numSamples, float amplitude, unsigned seed = 1)
{
    std::mt19937 generator { seed };
    std::uniform_real_distribution<float> distribution { -amplitude, amplitude };
    std::vector<float> signal (numSamples);
    for (auto& x : signal)
        x = distribution (generator);
    return signal;
}
} // namespace vamba::test
