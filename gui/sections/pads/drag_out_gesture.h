#pragma once

#include <utility>

namespace vamba::gui
{
/** One drag-out per mouse gesture. Rendering a voice and starting a file drag takes a while and
    the platform runs one external drag at a time, yet a drag sends many drag events: only the
    first one after a press may start it, the rest of that press's drag does nothing. */
class Drag_Out_Gesture
{
public:
    /** A new press: its drag may start one drag-out again. */
    void press() noexcept { started = false; }

    /** True exactly once per press, for the drag event that starts the drag-out. */
    bool start() noexcept { return ! std::exchange (started, true); }

private:
    /** Nothing starts before the first press. */
    bool started = true;
};
} // namespace vamba::gui
