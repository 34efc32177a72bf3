#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <type_traits>

namespace chowdsp
{
/** Upper bound on channels a view or buffer carries: voices are mono, buses stereo. */
inline constexpr int maxBufferChannels = 2;

/** A non-owning view of `numChannels` x `numSamples` samples: channel pointers into someone
    else's memory (a scratch arena, a host buffer, a Buffer). Copying a view copies pointers only,
    so it is cheap to pass by value or const reference into the audio path. */
template <typename SampleType>
class BufferView
{
public:
    using Sample = std::remove_const_t<SampleType>;

    BufferView() = default;

    BufferView (SampleType* const* channels, int numChannelsIn, int numSamplesIn, int sampleOffset = 0) noexcept
        : numChannels (numChannelsIn), numSamples (numSamplesIn)
    {
        assert (numChannelsIn >= 0 && numChannelsIn <= maxBufferChannels);
        for (int ch = 0; ch < numChannels; ++ch)
            channelPointers[(std::size_t) ch] = channels[ch] + sampleOffset;
    }

    /** A one-channel view over `data`. */
    BufferView (SampleType* data, int numSamplesIn) noexcept
        : numChannels (data != nullptr ? 1 : 0), numSamples (numSamplesIn)
    {
        channelPointers[0] = data;
    }

    /** A writable view also reads as a read-only one. */
    template <typename Other, typename = std::enable_if_t<std::is_const_v<SampleType> && std::is_same_v<Other, Sample>>>
    BufferView (const BufferView<Other>& other) noexcept // NOLINT: implicit by design
        : numChannels (other.getNumChannels()), numSamples (other.getNumSamples())
    {
        for (int ch = 0; ch < numChannels; ++ch)
            channelPointers[(std::size_t) ch] = other.getReadPointer (ch);
    }

    /** The first `count` samples of this view, starting at `offset`. */
    BufferView subView (int offset, int count) const noexcept
    {
        assert (offset >= 0 && count >= 0 && offset + count <= numSamples);
        BufferView result { *this };
        result.numSamples = count;
        for (int ch = 0; ch < numChannels; ++ch)
            result.channelPointers[(std::size_t) ch] += offset;
        return result;
    }

    int getNumChannels() const noexcept { return numChannels; }
    int getNumSamples() const noexcept { return numSamples; }

    SampleType* getWritePointer (int channel) const noexcept { return channelPointers[(std::size_t) channel]; }
    const Sample* getReadPointer (int channel) const noexcept { return channelPointers[(std::size_t) channel]; }
    SampleType* const* getArrayOfWritePointers() const noexcept { return channelPointers.data(); }

    /** Zeroes every sample the view covers. */
    void clear() const noexcept
        requires (! std::is_const_v<SampleType>)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            for (int n = 0; n < numSamples; ++n)
                channelPointers[(std::size_t) ch][n] = Sample {};
    }

private:
    std::array<SampleType*, (std::size_t) maxBufferChannels> channelPointers {};
    int numChannels = 0;
    int numSamples = 0;
};
} // namespace chowdsp
