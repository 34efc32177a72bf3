#pragma once

#include <cstring>

#include <juce_audio_basics/juce_audio_basics.h>

namespace vamba::test
{
/** Whether two buffers hold the same samples, bit for bit, in the same number of channels. */
inline bool same_samples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace vamba::test
