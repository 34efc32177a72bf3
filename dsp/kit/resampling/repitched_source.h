#pragma once

#include "dsp/kit/buffers/buffer.h"
#include "dsp/kit/resampling/resampling_processor.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace chowdsp
{
/** A source rendered at another speed, like a tape: for a host block of n samples the source renders
    an internal block of about n r samples (r = repitch factor = 1 / the converters' ratio) into the
    source buffer, and the resampling processor turns it back into about n host samples. r > 1 raises
    the pitch and shortens the sound, r < 1 lowers and lengthens it.

    The internal length is counted with a fraction carried across blocks:
      m = floor (a + n r),  a <- a + n r - m      (a starts at 0 and returns to it on reset)
    so that after k blocks exactly floor (k n r) samples went in, and the converter gives back n host
    samples per block on average. Rounding every block up instead would feed up to one sample too
    many each time and the output would drift ahead of the host by up to 1/r samples per block.

    The source buffer holds ceil (maximum factor x maximum block size) samples; the factor given at
    construction is an upper bound on r with headroom. */
template <typename ResamplerType>
class RepitchedSource
{
public:
    explicit RepitchedSource (float maximumRepitchFactor = 4.0f) : maxRepitchFactor (maximumRepitchFactor) {}
    virtual ~RepitchedSource() = default;

    /** Prepares the source for one internal block of `spec.maximumBlockSize` samples at most. */
    virtual void prepareRepitched (const juce::dsp::ProcessSpec& spec) = 0;

    /** Clears the source's own state. */
    virtual void resetRepitched() = 0;

    /** Renders one internal block in place (it arrives cleared). */
    virtual void processRepitched (const BufferView<float>& internalBlock) = 0;

    /** In this order: the converters at ratio 1, `prepareRepitched` with the internal capacity
        ceil (maximum factor x spec.maximumBlockSize), the source buffer sized to it.
        Allocates: not for the audio thread. */
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        resampler.prepare (spec, 1.0f);
        maxInternalBlockSize = (int) std::ceil (maxRepitchFactor * (float) spec.maximumBlockSize);
        prepareRepitched ({ spec.sampleRate, (juce::uint32) maxInternalBlockSize, spec.numChannels });
        sourceBuffer.setMaxSize ((int) spec.numChannels, maxInternalBlockSize);
        fractionalInput = 0.0;
    }

    /** Every converter's history forgotten, the fractional count cleared, then `resetRepitched`. */
    void reset()
    {
        resampler.reset();
        fractionalInput = 0.0;
        resetRepitched();
    }

    /** Sets r: the converters get the ratio 1 / r, limited to 0.01 .. 100. */
    void setRepitchFactor (float repitchFactor) noexcept { resampler.setResampleRatio (1.0f / repitchFactor); }

    /** The internal length the next block of `numSamples` host samples will have. */
    int getNextInternalBlockSize (int numSamples) const noexcept
    {
        const auto exact = fractionalInput + (double) numSamples / (double) resampler.getResampleRatio();
        return std::min ((int) std::floor (exact), maxInternalBlockSize);
    }

    /** Renders and converts one host block of `numSamples`: the cleared internal block goes through
        `processRepitched`, then through the converters. The view holds what they produced (about
        `numSamples`) and stays valid until the next call. */
    BufferView<float> process (int numSamples) noexcept
    {
        const auto exact = fractionalInput + (double) numSamples / (double) resampler.getResampleRatio();
        const auto whole = std::floor (exact);
        fractionalInput = exact - whole;
        const int internalSize = std::min ((int) whole, maxInternalBlockSize);

        sourceBuffer.setCurrentSize (sourceBuffer.getNumChannels(), internalSize);
        sourceBuffer.clear();
        const auto internalBlock = sourceBuffer.getView();
        processRepitched (internalBlock);

        return resampler.process (internalBlock);
    }

    ResamplingProcessor<ResamplerType>& getResampler() noexcept { return resampler; }

private:
    ResamplingProcessor<ResamplerType> resampler;
    Buffer<float> sourceBuffer;
    float maxRepitchFactor;
    int maxInternalBlockSize = 0;
    double fractionalInput = 0.0;
};
} // namespace chowdsp
