#pragma once

#include <functional>

#include <juce_core/juce_core.h>

namespace vamba::gui::presets
{
/** Shows a folder to the person: the packs menu's shop button opens the preset folder with it.
    Tests put a recorder in its place so that none starts a file manager. */
using FolderOpener = std::function<bool (const juce::File& folder)>;

/** The program and its arguments that show `folder`: "xdg-open" and the folder's full path as one
    argument, whatever characters it holds. */
juce::StringArray fileManagerCommand (const juce::File& folder);

/** Starts the desktop's file manager on `folder` ("xdg-open" with the folder as its one argument,
    no shell in between) and does not wait for it. False when it could not be started. */
bool openFolderInFileManager (const juce::File& folder);
} // namespace vamba::gui::presets
