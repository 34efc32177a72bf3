#pragma once

#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/buffers/round_up_to_four.h"

#include <cstdint>
#include <vector>

namespace chowdsp
{
/** Owning multi-channel sample storage, sized once at preparation (`setMaxSize`) and then only
    narrowed (`setCurrentSize`), so the audio path never reallocates. Each channel starts on a
    16-byte boundary for the vector routines. */
template <typename SampleType>
class Buffer
{
public:
    Buffer() = default;
    Buffer (int numChannels, int numSamples) { setMaxSize (numChannels, numSamples); }

    /** Allocates room for `numChannels` x `numSamples` and clears it. Not for the audio thread. */
    void setMaxSize (int numChannels, int numSamples)
    {
        assert (numChannels >= 0 && numChannels <= maxBufferChannels && numSamples >= 0);
        stride = (int) vamba::dsp::round_up_to_four (numSamples);
        storage.assign ((std::size_t) (numChannels * stride) + 4, SampleType {});
        maxChannels = currentChannels = numChannels;
        maxSamples = currentSamples = numSamples;
        auto* base = storage.data();
        while ((reinterpret_cast<std::uintptr_t> (base) & 15) != 0)
            ++base;
        for (int ch = 0; ch < numChannels; ++ch)
            channels[(std::size_t) ch] = base + ch * stride;
    }

    /** Uses the first `numChannels` x `numSamples` of the allocated room (clamped to it). */
    void setCurrentSize (int numChannels, int numSamples) noexcept
    {
        currentChannels = numChannels < maxChannels ? numChannels : maxChannels;
        currentSamples = numSamples < maxSamples ? numSamples : maxSamples;
    }

    int getNumChannels() const noexcept { return currentChannels; }
    int getNumSamples() const noexcept { return currentSamples; }

    SampleType* getWritePointer (int channel) noexcept { return channels[(std::size_t) channel]; }
    const SampleType* getReadPointer (int channel) const noexcept { return channels[(std::size_t) channel]; }

    void clear() noexcept { getView().clear(); }

    BufferView<SampleType> getView() noexcept { return { channels.data(), currentChannels, currentSamples }; }
    BufferView<const SampleType> getView() const noexcept
    {
        const SampleType* constChannels[maxBufferChannels] { channels[0], channels[1] };
        return { constChannels, currentChannels, currentSamples };
    }

    operator BufferView<SampleType>() noexcept { return getView(); } // NOLINT: implicit by design

private:
    std::vector<SampleType> storage;
    std::array<SampleType*, (std::size_t) maxBufferChannels> channels {};
    int maxChannels = 0, currentChannels = 0, maxSamples = 0, currentSamples = 0, stride = 0;
};
} // namespace chowdsp
