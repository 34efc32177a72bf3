#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/child_process.h"

namespace vamba::test
{
/** One port as jack_lsp lists it. */
struct Jack_Port
{
    juce::String name;
    bool isOutput = false;
    juce::StringArray connections;
};

inline std::vector<Jack_Port> output_ports_of (const std::vector<Jack_Port>& ports, const juce::String& client)
{
    std::vector<Jack_Port> found;
    std::copy_if (ports.begin(), ports.end(), std::back_inserter (found), [&] (const Jack_Port& p) { return p.isOutput && p.name.startsWith (client + ":"); });
    return found;
}

inline juce::String describe (const std::vector<Jack_Port>& ports)
{
    juce::StringArray lines;
    for (const auto& p : ports)
        lines.add (p.name + (p.isOutput ? " (out)" : " (in)") + (p.connections.isEmpty() ? "" : " -> " + p.connections.joinIntoString (", ")));
    return lines.isEmpty() ? "no ports" : lines.joinIntoString ("; ");
}

/** A JACK server of the test's own: Debian's jackd with its dummy driver at 48 kHz, under a name no
    other test process uses, so test processes running side by side never meet. */
struct Jack_Server
{
    static constexpr double startSeconds = 10.0;
    static constexpr double toolSeconds = 5.0;

    std::string name;
    /** What a client of this server needs in its environment. */
    std::vector<std::string> variables;
    std::vector<std::string> clientEnvironment;
    ChildProcess jackd;

    bool start()
    {
        static int count = 0;
        name = "vamba-test-" + std::to_string (::getpid()) + "-" + std::to_string (count++);
        variables = { "JACK_DEFAULT_SERVER=" + name, "JACK_NO_START_SERVER=1", "JACK_NO_AUDIO_RESERVATION=1" };
        clientEnvironment = environment_with (variables);

        // No realtime scheduling (-r before the driver): the machine may not grant it, and the dummy driver keeps time alone.
        if (! jackd.start ({ find_program ("jackd"), "-r", "-n", name, "-d", "dummy", "-r", "48000", "-p", "512" }, clientEnvironment))
            return false;
        return wait_for ([&] { return ! output_ports_of (ports(), "system").empty() || jackd.has_ended(); }, startSeconds) && ! jackd.has_ended();
    }

    /** The server's ports, read with `jack_lsp -c -p`: a port's name at the line start, its
        connections indented by spaces, its properties after a tab. Empty when the server does not answer. */
    std::vector<Jack_Port> ports() const
    {
        ChildProcess lsp ({ find_program ("jack_lsp"), "-c", "-p" }, clientEnvironment);
        if (! lsp.wait_end (toolSeconds) || ! lsp.exited_normally())
            return {};

        std::vector<Jack_Port> found;
        for (const auto& line : juce::StringArray::fromLines (lsp.output()))
        {
            if (line.isEmpty())
                continue;
            if (! juce::CharacterFunctions::isWhitespace (line[0]))
                found.push_back ({ line, false, {} });
            else if (! found.empty() && line.startsWith ("\tproperties: "))
                found.back().isOutput = line.contains ("output");
            else if (! found.empty())
                found.back().connections.add (line.trim());
        }
        return found;
    }
};
} // namespace vamba::test
