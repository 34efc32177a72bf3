#pragma once

namespace vamba::test
{
/** Gives this process's windows the display's keyboard focus as if the process were alone on it.

    The editor tests share one virtual display, and the framework gives a component the keyboard
    only while its window holds the display's focus. Every click on a button asks for that focus,
    so processes running side by side would take it from each other at any moment, and a text
    field opened by a click could be left without the keyboard. From this call on, the framework's
    focus requests and questions in this process go to a record of its own: the window that last
    asked for the focus has it, whatever other processes do. Nothing is sent to the display.

    Safe to call often; it does nothing before the framework has opened the display, and sets
    itself up again when the framework reopens it. */
void keep_keyboard_focus_in_this_process();
} // namespace vamba::test
