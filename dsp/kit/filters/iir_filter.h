#pragma once

#include "dsp/kit/buffers/buffer_view.h"

#include <array>

namespace chowdsp
{
/** Direct IIR filter of `order` 1 or 2 in transposed direct form II, a0 = 1:

        y = b0 x + z0
        z_i = b_{i+1} x - a_{i+1} y + z_{i+1}   (the last state has no z term)

    The transposed form keeps few states and behaves well in float when coefficients change per
    block. The designs (first-order, shelves, peaking, Butterworth sections) set the coefficients;
    this class only runs them, with its own state for each of up to `maxChannels` channels. */
template <int order, int maxChannels = maxBufferChannels>
class IIRFilter
{
    static_assert (order == 1 || order == 2);

public:
    using Coefficients = std::array<float, (std::size_t) order + 1>;

    /** Clears every channel's state. */
    void reset() noexcept
    {
        for (auto& channelState : z)
            channelState.fill (0.0f);
    }

    /** Numerator b and denominator a, both of order + 1 terms; a is divided through by a[0]. */
    void setCoefs (const Coefficients& bIn, const Coefficients& aIn) noexcept
    {
        const auto a0Inverse = 1.0f / aIn[0];
        for (std::size_t i = 0; i <= (std::size_t) order; ++i)
        {
            b[i] = bIn[i] * a0Inverse;
            a[i] = aIn[i] * a0Inverse;
        }
    }

    const Coefficients& getNumerator() const noexcept { return b; }
    const Coefficients& getDenominator() const noexcept { return a; }

    /** The coefficients and one channel's state as plain values. Block loops run on such a copy,
        so the state stays in registers rather than making a round trip through memory each sample;
        `storeCore` puts the state back. */
    struct Core
    {
        Coefficients b, a;
        std::array<float, (std::size_t) order> s;

        float processSample (float x) noexcept
        {
            const auto y = b[0] * x + s[0];
            if constexpr (order == 2)
            {
                s[0] = b[1] * x - a[1] * y + s[1];
                s[1] = b[2] * x - a[2] * y;
            }
            else
            {
                s[0] = b[1] * x - a[1] * y;
            }
            return y;
        }
    };

    Core loadCore (int channel) const noexcept { return { b, a, z[(std::size_t) channel] }; }
    void storeCore (int channel, const Core& core) noexcept { z[(std::size_t) channel] = core.s; }

    float processSample (float x, int channel = 0) noexcept
    {
        auto core = loadCore (channel);
        const auto y = core.processSample (x);
        storeCore (channel, core);
        return y;
    }

    /** Filters `numSamples` of one channel in place. */
    void processBlock (float* data, int numSamples, int channel = 0) noexcept
    {
        auto core = loadCore (channel);
        for (int n = 0; n < numSamples; ++n)
            data[n] = core.processSample (data[n]);
        storeCore (channel, core);
    }

    /** Filters every channel of the view in place, each with its own state. */
    void processBlock (const BufferView<float>& block) noexcept
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            processBlock (block.getWritePointer (ch), block.getNumSamples(), ch);
    }

private:
    Coefficients b { 1.0f }, a { 1.0f };
    std::array<std::array<float, (std::size_t) order>, (std::size_t) maxChannels> z {};
};
} // namespace chowdsp
