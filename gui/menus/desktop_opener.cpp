#include "gui/menus/desktop_opener.h"

#include "platform/detached_process.h"

namespace vamba::gui
{
bool open_on_desktop (const juce::String& target)
{
    // The target is one argument of a fixed program: no shell ever reads it. The opener is
    // detached, so none is left behind unreaped however often links are clicked.
    return start_detached_process ({ "xdg-open", target.toStdString() });
}
} // namespace vamba::gui
