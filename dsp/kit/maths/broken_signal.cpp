#include "dsp/kit/maths/broken_signal.h"

#include "dsp/kit/maths/simd4.h"

#include <cmath>

namespace vamba::dsp
{
bool channel_is_broken (const float* data, int numSamples) noexcept
{
    // Four lanes at a time, looking at the verdict once per sixteen samples.
    const float4 limit (broken_magnitude);
    int n = 0;
    for (; n + 16 <= numSamples; n += 16)
    {
        auto bad = ! (xsimd::abs (float4::load_unaligned (data + n)) < limit);
#pragma GCC unroll 3
        for (int i = 4; i < 16; i += 4)
            bad = bad || ! (xsimd::abs (float4::load_unaligned (data + n + i)) < limit);
        if (xsimd::any (bad))
            return true;
    }
    for (; n < numSamples; ++n)
        if (is_broken_magnitude (std::abs (data[n])))
            return true;
    return false;
}
} // namespace vamba::dsp
