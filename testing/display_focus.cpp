// The framework's X declarations (its run-time loaded Xlib) come with its header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "testing/display_focus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace vamba::test
{
namespace display_focus
{
    std::atomic<::Window> focusedWindow { None };

    void get_input_focus (::Display*, ::Window* window, int* revertTo)
    {
        *window = focusedWindow.load();
        *revertTo = RevertToParent;
    }

    void set_input_focus (::Display*, ::Window window, int, ::Time) { focusedWindow = window; }
} // namespace display_focus

void keep_keyboard_focus_in_this_process()
{
    using namespace display_focus;
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (system == nullptr || system->getDisplay() == nullptr)
        return;
    // The framework loads its Xlib functions afresh each time it opens the display.
    auto* symbols = juce::X11Symbols::getInstance();
    if (symbols->xGetInputFocus == &get_input_focus)
        return;
    focusedWindow = None; // a window of an earlier opening is gone
    symbols->xGetInputFocus = &get_input_focus;
    symbols->xSetInputFocus = &set_input_focus;
}
} // namespace vamba::test
