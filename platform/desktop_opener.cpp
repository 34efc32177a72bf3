#include "platform/desktop_opener.h"

#include <string>
#include <vector>

#include "platform/detached_process.h"

namespace vamba
{
juce::StringArray desktop_open_command (const juce::String& target)
{
    return { "xdg-open", target };
}

bool open_on_desktop (const juce::String& target)
{
    // The target is one argument of a fixed program: no shell ever reads it. The opener is
    // detached, so none is left behind unreaped however often it is asked.
    std::vector<std::string> command;
    for (const auto& argument : desktop_open_command (target))
        command.push_back (argument.toStdString());
    return start_detached_process (command);
}
} // namespace vamba
