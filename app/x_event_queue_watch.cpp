// The framework's X declarations (its run-time loaded Xlib, its display and its lock) come with its header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "app/x_event_queue_watch.h"

#include <juce_gui_basics/juce_gui_basics.h>
// Runs the framework's own callback of a watched descriptor, as a plug-in host's loop does.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <X11/Xproto.h>
#include <dlfcn.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace vamba
{
namespace x_event_queue_watch
{
    /** Xlib's converter from an event as it came off the wire to the event its queue holds; one per
        event code, replaceable by the program. Xlib calls it for every event it queues, however
        it came to read it. */
    using WireToEvent = Bool (*) (::Display*, XEvent*, xEvent*);
    using SetWireToEvent = WireToEvent (*) (::Display*, int, WireToEvent);

    // Codes 0 and 1 are errors and replies; 2 to 63 are the core events, 64 to 127 the extensions'.
    constexpr int firstEventCode = 2, eventCodes = 128;

    WireToEvent previous[eventCodes] {};
    std::atomic<int> wakeFd { -1 };
    std::atomic<bool> wakePending { false };

    /** Runs under Xlib's display lock on whichever thread read the event: it only writes to the
        eventfd, and once until the loop has looked. */
    Bool on_event_queued (::Display* display, XEvent* event, xEvent* wire)
    {
        const auto queued = previous[wire->u.u.type & 0x7f](display, event, wire);
        if (queued && ! wakePending.exchange (true))
        {
            const std::uint64_t one = 1;
            if (const auto fd = wakeFd.load(); fd >= 0)
                [[maybe_unused]] const auto written = ::write (fd, &one, sizeof (one));
        }
        return queued;
    }

    SetWireToEvent find_set_wire_to_event()
    {
        // The framework has loaded Xlib; this only looks the function up in it.
        static void* const library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        return library != nullptr ? reinterpret_cast<SetWireToEvent> (::dlsym (library, "XESetWireToEvent")) : nullptr;
    }
} // namespace x_event_queue_watch

using namespace x_event_queue_watch;

XEventQueueWatch::XEventQueueWatch()
{
    auto* xDisplay = juce::XWindowSystem::getInstance()->getDisplay();
    const auto setWireToEvent = find_set_wire_to_event();
    if (xDisplay == nullptr || setWireToEvent == nullptr)
        return;

    eventFd = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (eventFd < 0)
        return;
    display = xDisplay;
    wakeFd = eventFd;

    const auto connection = juce::X11Symbols::getInstance()->xConnectionNumber (xDisplay);
    juce::LinuxEventLoop::registerFdCallback (eventFd,
                                              [xDisplay, connection] (int fd)
                                              {
                                                  std::uint64_t count = 0;
                                                  [[maybe_unused]] const auto drained = ::read (fd, &count, sizeof (count));
                                                  wakePending = false;

                                                  // Mostly the framework's own handler has taken the events already.
                                                  const auto waiting = [xDisplay]
                                                  {
                                                      juce::XWindowSystemUtilities::ScopedXLock lock;
                                                      return juce::X11Symbols::getInstance()->xEventsQueued (xDisplay, QueuedAlready) > 0;
                                                  }();
                                                  if (waiting)
                                                      juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
                                              });

    juce::XWindowSystemUtilities::ScopedXLock lock;
    for (int code = firstEventCode; code < eventCodes; ++code)
        previous[code] = setWireToEvent (xDisplay, code, on_event_queued);
}

XEventQueueWatch::~XEventQueueWatch()
{
    if (display == nullptr)
        return;

    {
        // A converter that an extension put in place since stays; the others go back to Xlib's.
        const auto setWireToEvent = find_set_wire_to_event();
        auto* xDisplay = static_cast<::Display*> (display);
        juce::XWindowSystemUtilities::ScopedXLock lock;
        for (int code = firstEventCode; code < eventCodes; ++code)
            if (const auto current = setWireToEvent (xDisplay, code, previous[code]); current != on_event_queued)
                setWireToEvent (xDisplay, code, current);
    }

    wakeFd = -1;
    juce::LinuxEventLoop::unregisterFdCallback (eventFd);
    ::close (eventFd);
}
} // namespace vamba
