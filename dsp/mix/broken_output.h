#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vamba::dsp
{
/** True when any channel holds a sample that is not finite or whose magnitude reaches 100: the DSP
    has blown up, and such a block must never reach the speakers. */
bool outputs_are_broken (const juce::AudioBuffer<float>& buffer) noexcept;

/** The same test on `numSamples` samples of one channel. */
bool channel_is_broken (const float* data, int numSamples) noexcept;
} // namespace vamba::dsp
