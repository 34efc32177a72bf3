/*
 * Applies the algebraic soft clip postGain u / sqrt (1 + u^2), with u = preGain x, in place: four
 * samples at a time through the vector reciprocal-square-root estimate, then the leftover samples
 * one by one through the exact form.
 */
#include "dsp/kit/maths/algebraic_soft_clip.h"

#include "dsp/kit/maths/simd4.h"

#include <cmath>

namespace vamba::dsp
{
float algebraic_soft_clip_exact (float x, float preGain, float postGain) noexcept
{
    const auto u = preGain * x;
    return postGain * (u / std::sqrt (1.0f + u * u));
}

void algebraic_soft_clip (float* data, int numSamples, float preGain, float postGain) noexcept
{
    // Whole groups only: 10 samples give 2 groups covering samples 0..7.
    const auto numGroups = numSamples / 4;
    const auto pre = float4 (preGain), post = float4 (postGain), one = float4 (1.0f);
    for (int group = 0; group < numGroups; ++group)
    {
        auto* const samples = data + 4 * group;
        const auto u = pre * float4::load_unaligned (samples);
        const auto y = post * (u * xsimd::rsqrt (u * u + one)); // the raw estimate, by design
        y.store_unaligned (samples);
    }

    // The leftovers, samples 8 and 9 of 10, take the exact square root.
    for (int n = 4 * numGroups; n < numSamples; ++n)
        data[n] = algebraic_soft_clip_exact (data[n], preGain, postGain);
}
} // namespace vamba::dsp
