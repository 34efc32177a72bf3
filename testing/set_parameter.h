#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vamba::test
{
/** Sets a parameter to a plain value the way a host automates it: notified, no gesture. A choice
    or a switch takes its index as the value. */
inline void setParameter (juce::RangedAudioParameter& param, float plainValue)
{
    param.setValueNotifyingHost (param.convertTo0to1 (plainValue));
}
} // namespace vamba::test
