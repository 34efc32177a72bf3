#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

#include "tests/app/child_process.h"

namespace vamba::test
{
/** A virtual display of the test's own: tests that move the pointer or take pictures of the screen
    never meet the pointer of a test running beside them. Its screen holds the window at the
    canvas's full size wherever it opens, unless the test asks for a smaller one. The server picks
    a free display number
    and writes it on its output (-displayfd); the test process then points DISPLAY at it, so the
    application, xdotool and the test's own X connection all use it. */
struct Private_Display
{
    ChildProcess server;
    juce::String name;

    /** Starts the server with a screen of that size; again after `stop`, a new server. */
    bool start (int width = 2560, int height = 1600)
    {
        const auto xvfb = find_program ("Xvfb");
        const auto screen = std::to_string (width) + "x" + std::to_string (height) + "x24";
        if (xvfb.empty() || ! server.start ({ xvfb, "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp" }, environment_with ({})))
            return false;

        const auto number = [this]
        {
            for (const auto& line : juce::StringArray::fromLines (server.output()))
                if (line.isNotEmpty() && line.containsOnly ("0123456789"))
                    return line;
            return juce::String();
        };
        if (! wait_for ([&] { return number().isNotEmpty() || server.has_ended(); }, 30.0) || server.has_ended())
            return false;

        name = ":" + number();
        ::setenv ("DISPLAY", name.toRawUTF8(), 1);
        return true;
    }

    void stop() { server.stop(); }
};
} // namespace vamba::test
