#pragma once

namespace vamba
{
/** Has the framework handle the X events that Xlib has already read off the display connection.

    The framework handles X events only when the connection's socket turns readable. Any Xlib call
    on the message thread that waits for a reply (a sync after a paint, a query of the pointer or of
    a window) reads the events that came before the reply into Xlib's own queue; the socket is then
    empty, the message loop sleeps, and a click among those events waits for the next X traffic,
    which an editor at rest never makes. This watches Xlib move events into its queue and wakes the
    loop to run the framework's X handler for them. It costs nothing while no event arrives.

    One at a time; message thread; does nothing without a display. */
class XEventQueueWatch
{
public:
    XEventQueueWatch();
    ~XEventQueueWatch();

private:
    void* display = nullptr;
    int eventFd = -1;

    XEventQueueWatch (const XEventQueueWatch&) = delete;
    XEventQueueWatch& operator= (const XEventQueueWatch&) = delete;
};
} // namespace vamba
