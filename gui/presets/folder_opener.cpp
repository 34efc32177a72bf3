#include "gui/presets/folder_opener.h"

#include <string>
#include <vector>

#include "platform/detached_process.h"

namespace vamba::gui::presets
{
juce::StringArray fileManagerCommand (const juce::File& folder)
{
    return { "xdg-open", folder.getFullPathName() };
}

bool openFolderInFileManager (const juce::File& folder)
{
    // Detached: the file manager is never waited for and never left behind unreaped.
    std::vector<std::string> command;
    for (const auto& argument : fileManagerCommand (folder))
        command.push_back (argument.toStdString());
    return start_detached_process (command);
}
} // namespace vamba::gui::presets
