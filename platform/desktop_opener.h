#pragma once

#include <functional>

#include <juce_core/juce_core.h>

namespace vamba
{
/** The program and its arguments that hand `target` (a file, a folder or an address) to the
    desktop: "xdg-open" and the target whole as its one argument, whatever characters it holds. */
juce::StringArray desktop_open_command (const juce::String& target);

/** Hands `target` to the desktop with that command, run directly (never through a shell) and
    detached, so the viewer is never waited for; true when the program started. */
bool open_on_desktop (const juce::String& target);

/** What the editor calls to open a link or show a folder; tests put a recorder in its place so
    that none starts a viewer or a file manager. */
using Desktop_Opener = std::function<bool (const juce::String& target)>;
} // namespace vamba
