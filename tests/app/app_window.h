#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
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

    /** Moves the pointer to a window point and waits until the display has it there, so that a
        press or a further move sent next comes after it. */
    bool move_to (juce::Point<int> p) const
    {
        return xdotool ({ "mousemove", "--window", id.toStdString(), std::to_string (p.x), std::to_string (p.y) })
               && wait_for ([&] { return pointer_at (p); }, 30.0);
    }

    /** Whether the pointer stands at that window point (the window where it was last read). */
    bool pointer_at (juce::Point<int> p) const
    {
        juce::String shell;
        if (! xdotool ({ "getmouselocation", "--shell" }, &shell))
            return false;
        juce::StringPairArray location;
        for (const auto& line : juce::StringArray::fromLines (shell))
            if (line.contains ("="))
                location.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
        return location["X"].getIntValue() == x + p.x && location["Y"].getIntValue() == y + p.y;
    }

    /** A press and release of the left button at a point of the window. */
    bool click_window (juce::Point<int> p) const
    {
        return move_to (p) && xdotool ({ "click", "1" });
    }

    bool click (juce::Point<float> canvas) const { return click_window (to_window (canvas)); }

    /** A left-button drag between two window points, in steps as a hand moves, each step sent once
        the pointer has reached the one before. */
    bool drag_window (juce::Point<int> from, juce::Point<int> to) const
    {
        if (! move_to (from))
            return false;
        bool moved = xdotool ({ "mousedown", "1" });
        constexpr int steps = 8;
        for (int i = 1; i <= steps; ++i)
            moved = move_to (from + (to - from) * i / steps) && moved;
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
