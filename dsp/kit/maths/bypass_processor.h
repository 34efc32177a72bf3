#pragma once

#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/buffers/round_up_to_four.h"

#include <array>
#include <cstddef>

namespace chowdsp
{
/** On/off stage with a one-block linear cross-fade, so switching an effect in or out never clicks.

        bool process = bypass.processBlockIn (block, on, scratch);  // copies the dry block on a change
        if (process) { ...process block in place... ; bypass.processBlockOut (block, on); }

    On a change of state the output's sample n of N is weighted n / N toward the new state:
    off to on fades from the dry copy to the processed block, on to off from the processed block
    to the dry copy. From the next block on the output is the new state exactly. The dry copies
    come from the caller's scratch arena (any type with allocate<float> (count, alignment)) and
    must stay valid until processBlockOut; when the arena has no room the switch is made without
    a fade rather than reading memory that is not there. */
class BypassProcessor
{
public:
    /** Sets the previous state without a fade: the next block starts from `isOn`. */
    void reset (bool isOn) noexcept
    {
        wasOn = isOn;
        hasDryCopy = false;
    }

    bool isOn() const noexcept { return wasOn; }

    /** False when the stage was off and stays off: nothing to process, the block passes as it is. */
    template <typename ScratchArena>
    bool processBlockIn (const BufferView<float>& block, bool isOnNow, ScratchArena& scratch) noexcept
    {
        hasDryCopy = false;
        if (! isOnNow && ! wasOn)
            return false;

        if (isOnNow != wasOn)
            copyDry (block, scratch);

        return true;
    }

    /** Cross-fades a block whose state changed, then stores the new state. */
    void processBlockOut (const BufferView<float>& block, bool isOnNow) noexcept
    {
        if (isOnNow != wasOn && hasDryCopy)
        {
            const auto numSamples = block.getNumSamples();
            const auto step = numSamples > 0 ? 1.0f / (float) numSamples : 0.0f;
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
            {
                auto* wet = block.getWritePointer (ch);
                const auto* dry = dryCopy[(size_t) ch];
                for (int n = 0; n < numSamples; ++n)
                {
                    const auto towardNew = (float) n * step;
                    wet[n] = isOnNow ? dry[n] * (1.0f - towardNew) + wet[n] * towardNew
                                     : wet[n] * (1.0f - towardNew) + dry[n] * towardNew;
                }
            }
        }

        hasDryCopy = false;
        wasOn = isOnNow;
    }

private:
    template <typename ScratchArena>
    void copyDry (const BufferView<float>& block, ScratchArena& scratch) noexcept
    {
        // Padded to whole groups of four and 16-byte aligned, like every scratch sample buffer.
        const auto padded = vamba::dsp::round_up_to_four (block.getNumSamples());
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto* copy = scratch.template allocate<float> (padded, 16);
            if (copy == nullptr)
                return;
            const auto* source = block.getReadPointer (ch);
            for (int n = 0; n < block.getNumSamples(); ++n)
                copy[n] = source[n];
            dryCopy[(size_t) ch] = copy;
        }
        hasDryCopy = true;
    }

    bool wasOn = false;
    bool hasDryCopy = false;
    std::array<const float*, (size_t) maxBufferChannels> dryCopy {};
};
} // namespace chowdsp
