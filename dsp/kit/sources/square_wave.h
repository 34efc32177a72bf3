#pragma once

#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/sources/dpw_sawtooth.h"

namespace vamba::dsp
{
/** Square wave of amplitude 1 from two DPW sawtooths half a period apart: B - A, with A started
    at phase -1 and B at phase 0. Their difference is +1 while A is in its lower half and -1 in its
    upper half; each edge inherits the sawtooths' one-sample averaging. The first sample after a
    reset is 0 (both sawtooths start from z = phase^2). Works on one float or four lanes. */
template <typename T>
class SquareWave
{
public:
    /** Takes the rate and starts both sawtooths at their phases. */
    void prepare (float sampleRate) noexcept
    {
        a.prepare (sampleRate);
        b.prepare (sampleRate);
        reset();
    }

    void reset() noexcept
    {
        a.reset (T (-1.0f));
        b.reset (T (0.0f));
    }

    /** Takes a new frequency, also while running, without a spike (see DpwSawtooth::retune). */
    void setFrequency (T frequency) noexcept
    {
        a.retune (frequency);
        b.retune (frequency);
    }

    T processSample() noexcept
    {
        const auto first = a.processSample();
        return b.processSample() - first;
    }

    /** Overwrites every channel with the next samples. Each channel starts from the same state;
        the oscillator keeps the state the last channel leaves. */
    void processBlock (const chowdsp::BufferView<float>& block) noexcept
        requires std::is_same_v<T, float>
    {
        const auto start = *this;
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            *this = start;
            auto* data = block.getWritePointer (ch);
            for (int n = 0; n < block.getNumSamples(); ++n)
                data[n] = processSample();
        }
    }

private:
    DpwSawtooth<T> a, b;
};
} // namespace vamba::dsp
