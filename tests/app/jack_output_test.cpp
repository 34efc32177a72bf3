#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/application.h"
#include "platform/folders.h"
#include "tests/app/app_path.h"
#include "tests/app/app_windows.h"
#include "tests/app/child_process.h"

// Runs the real application binary beside a JACK server of its own (Debian's jackd with its dummy
// driver, under a name no other test uses) and reads the server's ports with jack_lsp, the way a
// musician checks what an application offers to JACK.
namespace
{
using vamba::test::app_path;
using vamba::test::ChildProcess;
using vamba::test::Display;
using vamba::test::environment_with;
using vamba::test::wait_for;

constexpr double serverStartSeconds = 10.0;
constexpr double appPortsSeconds = 20.0;
constexpr double toolSeconds = 5.0;

/** An ALSA output that discards what it gets, described the way ALSA lists devices. It is written
    to the test's home folder, so ALSA offers the application a device that opens: without a
    preference for JACK the framework would take it. */
constexpr const char* nullAlsaDevice = "Vamba test null output";

/** The executable of that name in PATH, or an empty string. */
std::string find_program (const std::string& name)
{
    const char* path = std::getenv ("PATH");
    for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "", ":", {}))
        if (const auto file = juce::File (folder).getChildFile (name); file.existsAsFile() && ::access (file.getFullPathName().toRawUTF8(), X_OK) == 0)
            return file.getFullPathName().toStdString();
    return {};
}

/** One port as jack_lsp lists it. */
struct Port
{
    juce::String name;
    bool isOutput = false;
    juce::StringArray connections;
};

/** The ports of the server, read with `jack_lsp -c -p`: a port's name at the line start, its
    connections indented by spaces, its properties after a tab. Empty when the server does not answer. */
std::vector<Port> list_ports (const std::vector<std::string>& environment)
{
    ChildProcess lsp ({ find_program ("jack_lsp"), "-c", "-p" }, environment);
    if (! lsp.wait_end (toolSeconds) || ! lsp.exited_normally())
        return {};

    std::vector<Port> ports;
    for (const auto& line : juce::StringArray::fromLines (lsp.output()))
    {
        if (line.isEmpty())
            continue;
        if (! juce::CharacterFunctions::isWhitespace (line[0]))
            ports.push_back ({ line, false, {} });
        else if (! ports.empty() && line.startsWith ("\tproperties: "))
            ports.back().isOutput = line.contains ("output");
        else if (! ports.empty())
            ports.back().connections.add (line.trim());
    }
    return ports;
}

std::vector<Port> output_ports_of (const std::vector<Port>& ports, const juce::String& client)
{
    std::vector<Port> found;
    std::copy_if (ports.begin(), ports.end(), std::back_inserter (found), [&] (const Port& p) { return p.isOutput && p.name.startsWith (client + ":"); });
    return found;
}

juce::String describe (const std::vector<Port>& ports)
{
    juce::StringArray lines;
    for (const auto& p : ports)
        lines.add (p.name + (p.isOutput ? " (out)" : " (in)") + (p.connections.isEmpty() ? "" : " -> " + p.connections.joinIntoString (", ")));
    return lines.isEmpty() ? "no ports" : lines.joinIntoString ("; ");
}

struct JackOutput : testing::Test
{
    void SetUp() override
    {
        ASSERT_FALSE (app_path().isEmpty()) << "the application's path is not known to this build";
        for (const auto* program : { "jackd", "jack_lsp" })
            ASSERT_FALSE (find_program (program).empty()) << program << " is not installed: scripts/deps.sh installs it (Debian package jackd2)";

        const auto asoundrc = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".asoundrc");
        ASSERT_TRUE (asoundrc.replaceWithText (juce::String ("pcm.vamba_null {\n    type null\n    hint { show on description \"") + nullAlsaDevice + "\" }\n}\n"));

        // A server name of this process alone, so test processes running side by side never meet.
        static int count = 0;
        const auto server = "vamba-test-" + std::to_string (::getpid()) + "-" + std::to_string (count++);
        jackVariables = { "JACK_DEFAULT_SERVER=" + server, "JACK_NO_START_SERVER=1", "JACK_NO_AUDIO_RESERVATION=1" };
        clientEnvironment = environment_with (jackVariables);

        // No realtime scheduling (-r before the driver): the machine may not grant it, and the dummy driver keeps time alone.
        ASSERT_TRUE (jackd.start ({ find_program ("jackd"), "-r", "-n", server, "-d", "dummy", "-r", "48000", "-p", "512" }, clientEnvironment));
        ASSERT_TRUE (wait_for ([&] { return ! output_ports_of (list_ports (clientEnvironment), "system").empty() || jackd.has_ended(); }, serverStartSeconds)
                     && ! jackd.has_ended())
            << "the JACK server did not start: " << jackd.output();
    }

    /** The application with this test's JACK server, with the virtual display or without one. */
    bool start_app (ChildProcess& app, bool withDisplay) const
    {
        return app.start ({ app_path().toStdString() }, environment_with (jackVariables, withDisplay ? std::vector<std::string> {} : std::vector<std::string> { "DISPLAY" }));
    }

    std::vector<std::string> jackVariables, clientEnvironment;
    ChildProcess jackd;
};

struct StartCase
{
    const char* name;
    bool withDisplay;
};

constexpr StartCase starts[] = { { "with a window", true }, { "without a display", false } };

TEST_F (JackOutput, WithoutAStoredSetupTheApplicationPlaysThroughTheRunningServer)
{
    for (const auto& start : starts)
    {
        SCOPED_TRACE (start.name);
        if (start.withDisplay && std::getenv ("DISPLAY") == nullptr)
            continue;

        // No stored device setup: the application chooses its device by itself.
        const auto properties = vamba::folders::standalone_properties_file();
        ASSERT_TRUE (! properties.exists() || properties.deleteFile());

        ChildProcess app;
        ASSERT_TRUE (start_app (app, start.withDisplay));

        // The instrument's stereo "Main" output: two output ports of the "Vamba" client, each
        // connected to one of the server's playback ports.
        std::vector<Port> ports;
        const auto twoConnectedOutputs = [&]
        {
            ports = list_ports (clientEnvironment);
            const auto outputs = output_ports_of (ports, "Vamba");
            return outputs.size() >= 2 && std::all_of (outputs.begin(), outputs.end(), [] (const Port& p) { return p.connections.size() == 1 && p.connections[0].startsWith ("system:playback_"); });
        };
        EXPECT_TRUE (wait_for ([&] { return twoConnectedOutputs() || app.has_ended(); }, appPortsSeconds) && ! app.has_ended())
            << describe (ports) << "\napplication output:\n" << app.output();

        app.stop();
        EXPECT_TRUE (app.exited_normally()) << app.status;
    }
}

TEST_F (JackOutput, AStoredSetupWins)
{
    Display x;
    if (x.display == nullptr)
        GTEST_SKIP() << "no display: the window tells when the start is over";

    {
        auto options = vamba::StandaloneFilterApp::properties_options();
        options.millisecondsBeforeSaving = -1; // saved below, without a timer
        juce::PropertiesFile stored (options);
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "ALSA");
        setup.setAttribute ("audioOutputDeviceName", nullAlsaDevice);
        setup.setAttribute ("audioInputDeviceName", "");
        stored.setValue ("audioSetup", &setup);
        ASSERT_TRUE (stored.saveIfNeeded());
    }

    ChildProcess app;
    ASSERT_TRUE (start_app (app, true));

    // The window shows once the holder has opened its device.
    ASSERT_TRUE (wait_for ([&] { return ! x.windows_of (app.pid).empty(); }, appPortsSeconds)) << "no window appeared\n" << app.output();

    const auto ports = list_ports (clientEnvironment);
    EXPECT_FALSE (output_ports_of (ports, "system").empty()) << "the server no longer answers";
    EXPECT_TRUE (output_ports_of (ports, "Vamba").empty()) << describe (ports);

    app.stop();
    EXPECT_TRUE (app.exited_normally()) << app.status;
}
} // namespace
