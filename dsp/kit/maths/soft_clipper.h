#pragma once

#include "dsp/kit/buffers/buffer_view.h"

#include <algorithm>
#include <vector>

namespace chowdsp
{
/** Polynomial soft clipper of odd degree N: u = x (N - 1) / N held to [-1, 1], then
    y = N / (N - 1) (u - u^N / N). Slope 1 at 0, and flat at +-1 from |x| = N / (N - 1) on, so the
    output never leaves [-1, 1] (for N = 3: u = 2x / 3, y = 1.5 (u - u^3 / 3), +-1 from |x| = 1.5). */
template <int N, typename SampleType = float>
class SoftClipper
{
    static_assert (N >= 3 && N % 2 == 1, "the clipping curve needs an odd degree of at least 3");

public:
    static constexpr SampleType inputScale = SampleType (N - 1) / SampleType (N);
    static constexpr SampleType outputScale = SampleType (N) / SampleType (N - 1);
    static constexpr SampleType oneOverN = SampleType (1) / SampleType (N);

    /** Sizes the block's scratch buffer (clamped inputs) for `maxBlockSize` samples. Not for the
        audio thread: it replaces the buffer. */
    void prepare (int maxBlockSize) { scratch.assign ((size_t) std::max (maxBlockSize, 0), SampleType {}); }

    static SampleType processSample (SampleType x) noexcept { return shape (std::clamp (x * inputScale, SampleType (-1), SampleType (1))); }

    /** Clips every channel in place. Blocks longer than the prepared size go through a prepared length at a time. */
    void processBlock (const BufferView<SampleType>& block) noexcept
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto* data = block.getWritePointer (ch);
            if (scratch.empty())
            {
                for (int n = 0; n < block.getNumSamples(); ++n)
                    data[n] = processSample (data[n]);
                continue;
            }

            // Two flat passes (clamp, then the polynomial) vectorise where one branchy pass would not.
            for (int start = 0; start < block.getNumSamples(); start += (int) scratch.size())
            {
                const auto count = std::min ((int) scratch.size(), block.getNumSamples() - start);
                for (int n = 0; n < count; ++n)
                    scratch[(size_t) n] = std::clamp (data[start + n] * inputScale, SampleType (-1), SampleType (1));
                for (int n = 0; n < count; ++n)
                    data[start + n] = shape (scratch[(size_t) n]);
            }
        }
    }

private:
    static SampleType shape (SampleType u) noexcept
    {
        auto uN = u;
        for (int k = 1; k < N; ++k)
            uN *= u;
        return outputScale * (u - uN * oneOverN);
    }

    std::vector<SampleType> scratch;
};
} // namespace chowdsp
