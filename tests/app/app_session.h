#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>

#include "gui/sections/pads/pad_layout.h"
#include "tests/app/app_log.h"
#include "tests/app/app_path.h"
#include "tests/app/app_window.h"
#include "tests/app/app_windows.h"
#include "tests/app/child_process.h"
#include "tests/app/private_display.h"
#include "tests/app/window_picture.h"
#include "testing/isolated_home.h"

namespace vamba::test
{
/** One run of the built application on the test's own display: the process, its log and its window. */
struct App_Run
{
    ChildProcess process;
    Run_Log log;
    App_Window window;

    /** Starts the application with `extra` environment variables and waits for its window. */
    bool start (const std::vector<std::string>& extra = {})
    {
        if (! process.start ({ app_path().toStdString() }, environment_with (extra)))
            return false;
        return wait_for ([this] { return window.find (process.pid) || process.has_ended(); }, 60.0) && ! process.has_ended();
    }

    /** Closes the window by its close button, as a person does, and waits for the process to end. */
    bool close_by_its_button()
    {
        return window.read_geometry() && window.click_window (window.close_button()) && process.wait_end (60.0);
    }
};

/** Where a voice's pad is on the canvas: the middle of its hexagon, below its icon buttons. */
inline juce::Point<float> pad_centre (Voice voice)
{
    constexpr juce::Point<int> pads_section_origin { 0, 55 };
    return (gui::pad_layout::pad_bounds (static_cast<size_t> (voice)).getCentre() + pads_section_origin).toFloat();
}

/** The application's window on a display of the test's own, with an X connection to take its
    pictures. */
struct Windowed_App_Test : testing::Test
{
    Private_Display screen;
    std::optional<Display> x;

    void SetUp() override
    {
        // The application keeps its window size, settings and presets in the home: each test
        // starts it on a fresh machine, as a test of a process of its own does.
        IsolatedHome::empty();
        if (app_path().isEmpty())
            GTEST_SKIP() << "the application's path is not known to this build";
        for (const auto* program : { "Xvfb", "xdotool" })
            ASSERT_FALSE (find_program (program).empty()) << program << " is not installed: scripts/deps.sh installs it";
        ASSERT_TRUE (screen.start()) << "no virtual display: " << screen.server.output();
        x.emplace();
        ASSERT_NE (x->display, nullptr);
    }

    /** Moves the test to a new display whose screen is width x height, as a person who takes the
        computer to another screen; the home, with the application's settings, stays. */
    bool use_screen (int width, int height)
    {
        x.reset();
        screen.stop();
        if (! screen.start (width, height))
            return false;
        x.emplace();
        return x->display != nullptr;
    }

    /** The whole screen as a person sees it. */
    juce::Image screen_picture()
    {
        return window_picture (*x, DefaultRootWindow (x->display), DisplayWidth (x->display, DefaultScreen (x->display)),
                               DisplayHeight (x->display, DefaultScreen (x->display)));
    }

    juce::Image picture (const App_Run& run)
    {
        return window_picture (*x, (unsigned long) run.window.id.getLargeIntValue(), run.window.width, run.window.height);
    }

    /** Waits until the window looks different from `before` (an eighth of a percent of its picture
        on average at least). */
    bool wait_for_change (const App_Run& run, const juce::Image& before)
    {
        return wait_for ([&] { return mean_difference (picture (run), before) > 0.00125; }, 60.0);
    }

    /** Waits until the application has handled every event sent to its window so far (a drag's
        last steps, a click), then reads the window's geometry: its size and position as they settled. */
    bool settled_geometry (App_Run& run)
    {
        return x->wait_events_handled ((::Window) run.window.id.getLargeIntValue()) && run.window.read_geometry();
    }

    /** The window's picture once it holds still: the same in three looks, the application having
        handled its events between each look and the next (the skins decoded, the previews drawn,
        the last repaint done); invalid if it never does. */
    juce::Image still_picture (const App_Run& run)
    {
        constexpr int same_looks = 3;
        auto previous = picture (run);
        int same = 1;
        wait_for ([&]
                  {
                      if (! x->wait_events_handled ((::Window) run.window.id.getLargeIntValue()))
                          return false;
                      auto now = picture (run);
                      same = now.isValid() && mean_difference (now, previous) == 0.0 ? same + 1 : 1;
                      previous = now;
                      return same >= same_looks;
                  },
                  60.0);
        return same >= same_looks ? previous : juce::Image();
    }
};
} // namespace vamba::test
