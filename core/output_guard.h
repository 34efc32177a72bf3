#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vamba
{
/** Output at or above this magnitude means the DSP has blown up, not that the mix is loud. */
inline constexpr float output_guard_limit = 100.0f;

/** True when any channel of the buffer holds a sample that is not finite (infinite or NaN) or
    whose magnitude reaches the limit. Audio thread. */
bool output_is_broken (const juce::AudioBuffer<float>& buffer) noexcept;
} // namespace vamba
