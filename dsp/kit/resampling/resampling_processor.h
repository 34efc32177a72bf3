#pragma once

#include "dsp/kit/buffers/buffer.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace chowdsp
{
/** Sample-rate conversion of a multi-channel block, one `ResamplerType` converter per channel, all at
    one ratio (output rate / input rate). A block of m input samples asks each converter for at most
    trunc(m * ratio) + 1 outputs, the most m inputs can yield, and returns a view of what they made:
    close to m * ratio, but it varies from block to block with the converters' carried position. */
template <typename ResamplerType>
class ResamplingProcessor
{
public:
    /** Input and output room per channel, in maximum block sizes: enough for any ratio a repitched
        voice uses (its internal blocks are at most 2.75 maximum blocks long). */
    static constexpr int outputBlocks = 20;

    /** Creates one converter per channel at `startRatio`, each taking up to 20 x maximum block size
        input samples per call, and sizes the output buffer to as many samples per channel.
        Allocates: not for the audio thread. */
    void prepare (const juce::dsp::ProcessSpec& spec, float startRatio = 1.0f)
    {
        const int room = outputBlocks * (int) spec.maximumBlockSize;
        numChannels = std::min ((int) spec.numChannels, maxBufferChannels);
        for (int ch = 0; ch < numChannels; ++ch)
            resamplers[(std::size_t) ch].prepare ((float) spec.sampleRate, startRatio, room);
        outputBuffer.setMaxSize (numChannels, room);
    }

    /** Forgets every channel's history; the ratio stays. */
    void reset() noexcept
    {
        for (int ch = 0; ch < numChannels; ++ch)
            resamplers[(std::size_t) ch].reset();
    }

    void setResampleRatio (float ratio) noexcept
    {
        for (auto& resampler : resamplers)
            resampler.setResampleRatio (ratio);
    }

    float getResampleRatio() const noexcept { return resamplers[0].getResampleRatio(); }

    ResamplerType& getResampler (int channel) noexcept { return resamplers[(std::size_t) channel]; }

    /** Converts every channel of `input`; the result lives in this processor until the next call. */
    BufferView<float> process (const BufferView<const float>& input) noexcept
    {
        const int numIn = input.getNumSamples();
        const int channels = std::min (numChannels, input.getNumChannels());
        const auto room = outputBuffer.getView().getNumSamples();
        const int maxOut = (int) std::min<double> (std::trunc ((double) numIn * (double) getResampleRatio()) + 1.0, (double) room);

        int produced = maxOut;
        for (int ch = 0; ch < channels; ++ch)
        {
            const int count = resamplers[(std::size_t) ch].process (input.getReadPointer (ch), numIn, outputBuffer.getWritePointer (ch), maxOut);
            produced = std::min (produced, count); // the channels run in step; never expose unwritten samples
        }
        if (channels == 0)
            produced = 0;

        return BufferView<float> { outputBuffer.getView().getArrayOfWritePointers(), channels, produced };
    }

private:
    std::array<ResamplerType, (std::size_t) maxBufferChannels> resamplers;
    Buffer<float> outputBuffer;
    int numChannels = 0;
};
} // namespace chowdsp
