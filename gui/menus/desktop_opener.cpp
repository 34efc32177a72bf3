#include "gui/menus/desktop_opener.h"

namespace vamba::gui
{
bool open_on_desktop (const juce::String& target)
{
    // The last opener is kept so that asking whether it still runs reaps it once it has ended.
    static juce::ChildProcess last_opener;
    last_opener.isRunning();

    // The target is one argument of a fixed program: no shell ever reads it.
    return last_opener.start (juce::StringArray { "xdg-open", target }, 0);
}
} // namespace vamba::gui
