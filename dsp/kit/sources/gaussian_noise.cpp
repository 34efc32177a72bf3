/*
 * Implements the Gaussian noise source: prepare sizes a mono buffer, processSample forms one
 * Box-Muller value, and processBlock and addTo refill that whole buffer before handing it out or
 * mixing it in.
 */
#include "dsp/kit/sources/gaussian_noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vamba::dsp
{
void GaussianNoise::prepare (int maxBlockSize)
{
    // A negative size clamps to zero, so processBlock then writes nothing and addTo adds nothing.
    buffer.assign ((size_t) std::max (maxBlockSize, 0), 0.0f);
}

float GaussianNoise::processSample() noexcept
{
    // nextFloat stays below 1 (at most 1 - 2^-23), so the logarithm's argument is never 0.
    const auto u1 = random.nextFloat();
    const auto u2 = random.nextFloat();
    constexpr auto twoPi = 2.0f * std::numbers::pi_v<float>;
    // 1 - u1 lies in (0, 1], so the logarithm is never positive and the square root's argument
    // never negative.
    return gain * std::sqrt (-2.0f * std::log (1.0f - u1)) * std::sin (twoPi * u2) / std::numbers::sqrt2_v<float>;
}

chowdsp::BufferView<const float> GaussianNoise::processBlock() noexcept
{
    for (auto& sample : buffer)
        sample = processSample();
    return chowdsp::BufferView<float> { buffer.data(), (int) buffer.size() };
}

void GaussianNoise::addTo (const chowdsp::BufferView<float>& block) noexcept
{
    processBlock();
    if (block.getNumChannels() == 0)
        return;

    auto* dest = block.getWritePointer (0);
    // Samples past the prepared length are left unchanged.
    const auto count = std::min (block.getNumSamples(), (int) buffer.size());
    for (int n = 0; n < count; ++n)
        dest[n] += buffer[(size_t) n];
}
} // namespace vamba::dsp
