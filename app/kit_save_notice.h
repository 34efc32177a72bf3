#pragma once

#include <juce_core/juce_core.h>

namespace vamba
{
/** Tells the person, in a message box over the main window, that the kit could not be kept in the
    settings file and why. Nothing without a display. Message thread. */
void show_kit_save_failure (const juce::File& settingsFile, const juce::String& reason);
} // namespace vamba
