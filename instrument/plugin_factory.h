#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Makes a new instrument processor (owned by the caller) and logs how long that took.
    Message thread. An exception from the construction passes to the caller. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
