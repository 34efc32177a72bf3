#include "dsp/mix/broken_output.h"

#include "dsp/kit/maths/simd4.h"

#include <cmath>

namespace vamba::dsp
{
bool channel_is_broken (const float* data, int numSamples) noexcept
{
    constexpr float limit = 100.0f;
    // Written so a NaN fails the test too: every comparison with NaN is false. Four lanes at a
    // time, looking at the verdict once per sixteen samples.
    int n = 0;
    for (; n + 16 <= numSamples; n += 16)
    {
        auto bad = ! (xsimd::abs (float4::load_unaligned (data + n)) < float4 (limit));
#pragma GCC unroll 3
        for (int i = 4; i < 16; i += 4)
            bad = bad || ! (xsimd::abs (float4::load_unaligned (data + n + i)) < float4 (limit));
        if (xsimd::any (bad))
            return true;
    }
    for (; n < numSamples; ++n)
        if (! (std::abs (data[n]) < limit))
            return true;
    return false;
}

bool outputs_are_broken (const juce::AudioBuffer<float>& buffer) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (channel_is_broken (buffer.getReadPointer (ch), buffer.getNumSamples()))
            return true;
    return false;
}
} // namespace vamba::dsp
