/*
 * Renders the hats' metal one block at a time. Per block, pitch and depth become one modulator
 * rate and four carrier centres and deviations. Per sample, the modulator square (a difference of
 * two sawtooths) retunes all four carrier lanes at once. The four carrier squares are then summed
 * into one output sample.
 */
#include "dsp/voices/metallic_noise.h"

#include "dsp/kit/buffers/round_up_to_four.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
void HatBMetalNoise::prepare (float sampleRate) noexcept
{
    for (auto* osc : { &carrier1, &carrier2, &modulator1, &modulator2 })
        osc->prepare (sampleRate);
    reset();
}

void HatBMetalNoise::reset() noexcept
{
    // Starting the two sawtooths of a pair at phases -1 and 0 puts them half a period apart, so
    // their difference is a square wave.
    carrier1.reset (float4 (-1.0f));
    carrier2.reset (float4 (0.0f));
    modulator1.reset (float4 (-1.0f));
    modulator2.reset (float4 (0.0f));
}

chowdsp::BufferView<float> HatBMetalNoise::processBlock (const chowdsp::BufferView<float>& block, ScratchArena& scratch) noexcept
{
    const auto count = std::max (block.getNumSamples(), 0);

    // 2.4494898^(2 pitch) = 6^pitch.
    const auto pitchFactor = std::pow (2.4494898f, 2.0f * pitch);
    // D runs from 0.5 at depth 0 to 1.75 at depth 1.
    const auto depthFactor = 0.5f + 1.25f * depth;

    // At pitch 0.5 the factor is sqrt 6, about 2.449, so the modulator runs near 6124 Hz.
    modulatorFrequency = modulatorHz * pitchFactor;
    modulator1.setFrequency (float4 (modulatorFrequency));
    modulator2.setFrequency (float4 (modulatorFrequency));

    for (size_t i = 0; i < 4; ++i)
    {
        centres[i] = baseFrequencies[i] * pitchFactor;
        deviations[i] = centres[i] * 0.5f * depthFactor;
    }
    const auto centre = float4::load_aligned (centres.data());
    const auto deviation = float4::load_aligned (deviations.data());

    auto* out = scratch.allocate<float> (round_up_to_four (count), 16);
    if (out == nullptr)
        return {};

    for (int n = 0; n < count; ++n)
    {
        const auto firstMod = modulator1.processSample();
        const auto modulation = modulator2.processSample() - firstMod;

        const auto frequency = centre + deviation * modulation;
        carrier1.setFrequency (frequency);
        // carrier2 copies carrier1's per-lane tuning, so each pair stays locked half a period
        // apart while the frequency moves.
        carrier2.setFrequencyAs (carrier1);

        const auto first = carrier1.processSample();
        // hadd sums the four lanes' squares into the single output sample.
        out[n] = xsimd::hadd (carrier2.processSample() - first);
    }

    return { out, count };
}
} // namespace vamba::dsp
