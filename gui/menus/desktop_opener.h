#pragma once

#include <juce_core/juce_core.h>

namespace vamba::gui
{
/** Hands one file or address to the desktop ("xdg-open" with it as its only argument, run
    directly, never through a shell); true when the program started. */
bool open_on_desktop (const juce::String& target);

/** What a link of the editor calls to open its target; tests put a recorder here. */
using Desktop_Opener = bool (*) (const juce::String& target);
} // namespace vamba::gui
