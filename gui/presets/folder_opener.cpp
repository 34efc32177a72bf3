#include "gui/presets/folder_opener.h"

#include <memory>

namespace vamba::gui::presets
{
juce::StringArray fileManagerCommand (const juce::File& folder)
{
    return { "xdg-open", folder.getFullPathName() };
}

bool openFolderInFileManager (const juce::File& folder)
{
    // The last opener is kept so that the next opening reaps it once it has exited.
    static std::unique_ptr<juce::ChildProcess> last;
    if (last != nullptr)
        last->isRunning();

    auto process = std::make_unique<juce::ChildProcess>();
    if (! process->start (fileManagerCommand (folder), 0))
        return false;
    last = std::move (process);
    return true;
}
} // namespace vamba::gui::presets
