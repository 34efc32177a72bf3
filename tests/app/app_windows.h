#pragma once

// The framework's GUI headers come before Xlib's, whose macros (KeyPress, Bool, ...) would break them.
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/types.h>

#include <cstdlib>
#include <vector>

#include "tests/app/child_process.h"

namespace vamba::test
{
/** The few Xlib calls the application tests make, loaded at run time (the framework loads Xlib the same way). */
struct Xlib
{
    void* library = dlopen ("libX11.so.6", RTLD_LAZY);
#define VAMBA_XLIB_FN(name) decltype (&::name) name = library != nullptr ? reinterpret_cast<decltype (&::name)> (dlsym (library, #name)) : nullptr
    VAMBA_XLIB_FN (XOpenDisplay);
    VAMBA_XLIB_FN (XCloseDisplay);
    VAMBA_XLIB_FN (XInternAtom);
    VAMBA_XLIB_FN (XQueryTree);
    VAMBA_XLIB_FN (XGetWindowProperty);
    VAMBA_XLIB_FN (XGetWindowAttributes);
    VAMBA_XLIB_FN (XFree);
    VAMBA_XLIB_FN (XSendEvent);
    VAMBA_XLIB_FN (XFlush);
    VAMBA_XLIB_FN (XSync);
    VAMBA_XLIB_FN (XSetErrorHandler);
    VAMBA_XLIB_FN (XGetImage);
    VAMBA_XLIB_FN (XSetInputFocus);
    VAMBA_XLIB_FN (XGetInputFocus);
#undef VAMBA_XLIB_FN
};

/** A connection to the virtual display that finds the application's windows and asks them to close
    the way a window manager does (WM_DELETE_WINDOW). It stays open for the whole test: the atoms it
    creates live only as long as some client is connected to the bare server. */
struct Display
{
    Xlib x;
    ::Display* display = nullptr;
    Atom protocols = 0, deleteWindow = 0, takeFocus = 0, pidAtom = 0;

    Display()
    {
        if (x.XOpenDisplay == nullptr || std::getenv ("DISPLAY") == nullptr)
            return;
        display = x.XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        x.XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; }); // windows may go away while we look
        protocols = x.XInternAtom (display, "WM_PROTOCOLS", False);
        deleteWindow = x.XInternAtom (display, "WM_DELETE_WINDOW", False);
        // The framework looks this one up only if it exists when it starts.
        takeFocus = x.XInternAtom (display, "WM_TAKE_FOCUS", False);
        pidAtom = x.XInternAtom (display, "_NET_WM_PID", False);
        x.XFlush (display);
    }

    ~Display()
    {
        if (display != nullptr)
            x.XCloseDisplay (display);
    }

    struct Found
    {
        Window window;
        juce::String name;
        int width, height;
    };

    /** The viewable top-level windows of a process. */
    std::vector<Found> windows_of (pid_t pid)
    {
        std::vector<Found> found;
        Window root {}, parent {}, *children = nullptr;
        unsigned int count = 0;
        if (x.XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return found;

        for (unsigned int i = 0; i < count; ++i)
        {
            Atom type {};
            int format = 0;
            unsigned long numItems = 0, remaining = 0;
            unsigned char* data = nullptr;
            if (x.XGetWindowProperty (display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &numItems, &remaining, &data) != Success)
                continue;
            const bool ours = data != nullptr && numItems == 1 && (pid_t) *reinterpret_cast<unsigned long*> (data) == pid;
            if (data != nullptr)
                x.XFree (data);

            XWindowAttributes attributes {};
            if (! ours || x.XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                continue;

            juce::String name;
            if (x.XGetWindowProperty (display, children[i], XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &format, &numItems, &remaining, &data) == Success
                && data != nullptr)
            {
                name = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) numItems);
                x.XFree (data);
            }
            found.push_back ({ children[i], name, attributes.width, attributes.height });
        }
        if (children != nullptr)
            x.XFree (children);
        return found;
    }

    /** Waits until the window's client has handled every event that reached it before this call:
        the keyboard focus is put on the root, the window is asked to take it (WM_TAKE_FOCUS), and
        since a client handles its events in order, the focus is back on the window only once
        everything before the request has been handled (a drag's last steps, a click). */
    bool wait_events_handled (Window window, double seconds = 60.0)
    {
        x.XSetInputFocus (display, PointerRoot, RevertToPointerRoot, CurrentTime);
        send_protocol_message (window, takeFocus);
        x.XSync (display, False);
        return wait_for ([&]
                         {
                             Window focus {};
                             int revert = 0;
                             x.XGetInputFocus (display, &focus, &revert);
                             return focus == window;
                         },
                         seconds);
    }

    void request_close (Window window)
    {
        send_protocol_message (window, deleteWindow);
        x.XFlush (display);
    }

    /** A window manager's protocol message (WM_PROTOCOLS) to the window's client. */
    void send_protocol_message (Window window, Atom protocol)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) protocol;
        event.xclient.data.l[1] = CurrentTime;
        x.XSendEvent (display, window, False, NoEventMask, &event);
    }
};
} // namespace vamba::test
