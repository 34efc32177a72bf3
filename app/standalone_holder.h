#pragma once

// The framework's standalone plug-in holder (devices, processor player, audio settings dialog,
// plug-in state under "filterState"). It is a header of the plug-in client module that needs only
// the modules below and the global createPluginFilter, so a plain executable can use it.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
