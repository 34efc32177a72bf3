#pragma once

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/child_process.h"

namespace vamba::test
{
/** The editor's canvas in design units; the window shows it scaled to the window's width. */
inline constexpr int canvas_width = 1822;
inline constexpr int canvas_height = 1098;

/** Runs xdotool; true when it succeeded, with what it printed in `output`. */
inline bool xdotool (const std::vector<std::string>& arguments, juce::String* output = nullptr)
{
    std::vector<std::string> command { find_program ("xdotool") };
    command.insert (command.end(), arguments.begin(), arguments.end());
    ChildProcess tool (command, environment_with ({}));
    if (! tool.wait_end (30.0) || ! tool.exited_normally())
        return false;
    if (output != nullptr)
        *output = tool.output();
    return true;
}

/** The application's window as xdotool finds it, driven with the real pointer at the window's
    scale: the editor fills the window inside the frame, below the title bar. The window's title is
    empty, so it is found by its process. */
struct App_Window
{
    /** The framework's frame around a resizable window that draws its own title bar, and the
        height of that title bar. */
    static constexpr int frame = 4;
    static constexpr int title_bar = 26;

    juce::String id;
    int x = 0, y = 0, width = 0, height = 0;

    /** Finds the one shown window of the process and reads its geometry; false when there is none. */
    bool find (int pid)
    {
        juce::String found;
        if (! xdotool ({ "search", "--onlyvisible", "--pid", std::to_string (pid) }, &found))
            return false;
        const auto ids = juce::StringArray::fromLines (found.trim());
        if (ids.size() != 1 || ids[0].isEmpty())
            return false;
        id = ids[0];
        return read_geometry();
    }

    bool read_geometry()
    {
        juce::String shell;
        if (! xdotool ({ "getwindowgeometry", "--shell", id.toStdString() }, &shell))
            return false;
        juce::StringPairArray geometry;
        for (const auto& line : juce::StringArray::fromLines (shell))
            if (line.contains ("="))
                geometry.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
        x = geometry["X"].getIntValue();
        y = geometry["Y"].getIntValue();
        width = geometry["WIDTH"].getIntValue();
        height = geometry["HEIGHT"].getIntValue();
        return width > 0 && height > 0;
    }

    int editor_width() const { return width - 2 * frame; }
    int editor_height() const { return height - 2 * frame - title_bar; }
    double scale() const { return (double) editor_width() / canvas_width; }

    /** A canvas point in window pixels. */
    juce::Point<int> to_window (juce::Point<float> canvas) const
    {
        return { frame + juce::roundToInt (canvas.x * scale()), frame + title_bar + juce::roundToInt (canvas.y * scale()) };
    }

    bool move_to (juce::Point<int> p) const
    {
        return xdotool ({ "mousemove", "--window", id.toStdString(), std::to_string (p.x), std::to_string (p.y) });
    }

    /** A press and release of the left button at a point of the window. */
    bool click_window (juce::Point<int> p) const
    {
        if (! move_to (p))
            return false;
        hand_pace();
        return xdotool ({ "click", "1" });
    }

    /** A hand's pace between pointer events, not a wait for a result: the framework takes a press
        that follows a move at once, or a whole drag that follows a press at once, as something else. */
    static void hand_pace() { std::this_thread::sleep_for (std::chrono::milliseconds (50)); }

    bool click (juce::Point<float> canvas) const { return click_window (to_window (canvas)); }

    /** A left-button drag between two window points, in steps as a hand moves. */
    bool drag_window (juce::Point<int> from, juce::Point<int> to) const
    {
        if (! move_to (from))
            return false;
        bool moved = xdotool ({ "mousedown", "1" });
        constexpr int steps = 8;
        for (int i = 1; i <= steps; ++i)
        {
            hand_pace();
            moved = move_to (from + (to - from) * i / steps) && moved;
        }
        hand_pace();
        return xdotool ({ "mouseup", "1" }) && moved;
    }

    /** The close button in the title bar's right end: the framework makes it as wide as 7/8 of the
        bar's height and leaves a quarter of its width free after it. */
    juce::Point<int> close_button() const
    {
        constexpr int button_width = title_bar - title_bar / 8;
        return { width - frame - button_width / 4 - button_width / 2, frame + title_bar / 2 };
    }
};
} // namespace vamba::test
