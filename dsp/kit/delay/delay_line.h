#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace chowdsp
{
/** The read interpolations a delay line offers: JUCE's (None, Linear, Lagrange3rd, Thiran). */
namespace DelayLineInterpolationTypes = juce::dsp::DelayLineInterpolationTypes;

/** A multi-channel circular delay line over JUCE's, which holds maximumDelay + 1 samples per
    channel (at least 4). Per sample: `pushSample` writes x[n], then `popSample` reads x[n - d] for
    the delay d set by `setDelay` (d = 0 is the sample just pushed). With d = i + f:
      Linear:      y = x[n-i] + f (x[n-i-1] - x[n-i])
      Lagrange3rd: the cubic through x[n-i+1] .. x[n-i-2] at f past x[n-i] (centred; see lagrange3.h)
    The delay is clamped to 0 .. maximum here, so an out-of-range request reads the nearest end. */
template <typename SampleType, typename InterpolationType = DelayLineInterpolationTypes::Linear, typename NumericType = SampleType>
class DelayLine
{
public:
    explicit DelayLine (int maximumDelayInSamples = 0) : line (maximumDelayInSamples) {}

    /** Sizes the channels and clears them. Allocates: not for the audio thread. */
    void prepare (const juce::dsp::ProcessSpec& spec) { line.prepare (spec); }

    /** Clears the stored samples and the read and write positions. */
    void reset() noexcept { line.reset(); }

    void setDelay (NumericType delayInSamples) noexcept
    {
        line.setDelay ((SampleType) std::clamp (delayInSamples, (NumericType) 0, (NumericType) line.getMaximumDelayInSamples()));
    }

    NumericType getDelay() const noexcept { return (NumericType) line.getDelay(); }

    void pushSample (int channel, SampleType sample) noexcept { line.pushSample (channel, sample); }

    /** The sample `getDelay()` samples older than the last one pushed; then the read position moves on. */
    SampleType popSample (int channel) noexcept { return line.popSample (channel); }

private:
    juce::dsp::DelayLine<SampleType, InterpolationType> line;
};
} // namespace chowdsp
