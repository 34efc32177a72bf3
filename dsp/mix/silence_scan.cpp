#include "dsp/mix/silence_scan.h"

#include "dsp/kit/maths/simd4.h"

#include <bit>
#include <cstdint>

namespace vamba::dsp
{
bool is_silent (const chowdsp::BufferView<float>& block) noexcept
{
    // Zero of either sign is the only float whose bits, less the sign, are all clear; a NaN or an
    // infinity has exponent bits set, so it never passes for silence. The bits of sixty-four
    // samples are gathered with one OR per four before they are looked at.
    constexpr std::int32_t magnitudeBits = 0x7fffffff;
    const auto numSamples = block.getNumSamples();
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const auto* data = block.getReadPointer (ch);
        const auto* words = reinterpret_cast<const std::int32_t*> (data);
        int n = 0;
        for (; n + 64 <= numSamples; n += 64)
        {
            auto bits = int4::load_unaligned (words + n);
#pragma GCC unroll 15
            for (int i = 4; i < 64; i += 4)
                bits |= int4::load_unaligned (words + n + i);
            if (xsimd::any ((bits & int4 (magnitudeBits)) != int4 (0)))
                return false;
        }
        for (; n < numSamples; ++n)
            if ((std::bit_cast<std::int32_t> (data[n]) & magnitudeBits) != 0)
                return false;
    }
    return true;
}
} // namespace vamba::dsp
