#pragma once

#include <dlfcn.h>

#include <cstdlib>

namespace vamba::test
{
/** A bare virtual display has no window manager, and so none of the atoms a window manager would
    have created; the framework only looks those up, and a window it then makes would set a property
    under atom 0. This keeps one connection open for the process and creates the atoms, as a window
    manager's start-up would. Safe to call many times; does nothing without a display.

    It also parks the display's real pointer in the bottom-right corner, where no test window lies.
    Tests move their own pointer through their windows' peers; the real one, left in the middle of
    the screen, would hover over whatever window maps under it, and other tests' windows mapping and
    going on a shared display would make that hover come and go at any moment. */
inline void create_window_manager_atoms()
{
    // Held here for the process, so the connection stays reachable (not a leak) and open.
    static void* connection = nullptr;
    static const bool done = [] {
        if (std::getenv ("DISPLAY") == nullptr)
            return false;
        auto* library = dlopen ("libX11.so.6", RTLD_LAZY);
        if (library == nullptr)
            return false;
        // Xlib's own signatures, without its headers (their macros clash with the framework's names).
        auto open = reinterpret_cast<void* (*) (const char*)> (dlsym (library, "XOpenDisplay"));
        auto intern = reinterpret_cast<unsigned long (*) (void*, const char*, int)> (dlsym (library, "XInternAtom"));
        auto flush = reinterpret_cast<int (*) (void*)> (dlsym (library, "XFlush"));
        auto default_screen = reinterpret_cast<int (*) (void*)> (dlsym (library, "XDefaultScreen"));
        auto root_window = reinterpret_cast<unsigned long (*) (void*)> (dlsym (library, "XDefaultRootWindow"));
        auto width = reinterpret_cast<int (*) (void*, int)> (dlsym (library, "XDisplayWidth"));
        auto height = reinterpret_cast<int (*) (void*, int)> (dlsym (library, "XDisplayHeight"));
        auto warp = reinterpret_cast<int (*) (void*, unsigned long, unsigned long, int, int, unsigned int, unsigned int, int, int)> (
            dlsym (library, "XWarpPointer"));
        auto* display = open != nullptr ? open (nullptr) : nullptr;
        if (display == nullptr || intern == nullptr || flush == nullptr)
            return false;

        // Other test processes share the display, and a window of theirs may be gone by the time
        // the framework asks about it (a focus grab walks the window tree): Xlib's default handler
        // would end this process for that. A JUCE application installs a handler that ignores such
        // errors; a test process has none, so it gets the same here.
        using Error_Handler = int (*) (void*, void*);
        if (auto set_handler = reinterpret_cast<Error_Handler (*) (Error_Handler)> (dlsym (library, "XSetErrorHandler")))
            set_handler ([] (void*, void*) { return 0; });

        if (default_screen != nullptr && root_window != nullptr && width != nullptr && height != nullptr && warp != nullptr)
        {
            const auto screen = default_screen (display);
            const auto root = root_window (display);
            warp (display, 0, root, 0, 0, 0, 0, width (display, screen) - 1, height (display, screen) - 1);
        }

        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                  "_NET_WM_STATE_FULLSCREEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                                  "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA",
                                  "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_CLOSE" })
            intern (display, name, 0); // only_if_exists off: create it
        flush (display);
        connection = display; // stays open: the atoms live as long as some client is connected
        return true;
    }();
    (void) done;
    (void) connection;
}
} // namespace vamba::test
