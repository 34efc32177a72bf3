#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/application.h"
#include "platform/folders.h"
#include "tests/app/app_log.h"
#include "tests/app/app_path.h"
#include "tests/app/app_windows.h"
#include "tests/app/child_process.h"
#include "tests/app/jack_server.h"

// Runs the real application binary beside a JACK server of its own (Debian's jackd with its dummy
// driver, under a name no other test uses) and reads the server's ports with jack_lsp, the way a
// musician checks what an application offers to JACK.
namespace jack_output_test
{
using vamba::test::app_path;
using vamba::test::ChildProcess;
using vamba::test::Display;
using vamba::test::environment_with;
using vamba::test::find_program;
using vamba::test::wait_for;
using vamba::test::Jack_Port;
using vamba::test::output_ports_of;
using vamba::test::describe;

constexpr double appPortsSeconds = 20.0;

/** An ALSA output that discards what it gets, described the way ALSA lists devices. It is written
    to the test's home folder, so ALSA offers the application a device that opens: without a
    preference for JACK the framework would take it. */
constexpr const char* nullAlsaDevice = "Vamba test null output";

struct JackOutput : testing::Test
{
    void SetUp() override
    {
        ASSERT_FALSE (app_path().isEmpty()) << "the application's path is not known to this build";
        for (const auto* program : { "jackd", "jack_lsp" })
            ASSERT_FALSE (find_program (program).empty()) << program << " is not installed: scripts/deps.sh installs it (Debian package jackd2)";

        const auto asoundrc = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".asoundrc");
        ASSERT_TRUE (asoundrc.replaceWithText (juce::String ("pcm.vamba_null {\n    type null\n    hint { show on description \"") + nullAlsaDevice + "\" }\n}\n"));

        ASSERT_TRUE (server.start()) << "the JACK server did not start: " << server.jackd.output();
    }

    /** The application with this test's JACK server, with the virtual display or without one. */
    bool start_app (ChildProcess& app, bool withDisplay) const
    {
        auto variables = server.variables;
        if (! withDisplay)
            variables.push_back (vamba::test::no_display);
        return app.start ({ app_path().toStdString() }, environment_with (variables));
    }

    vamba::test::Jack_Server server;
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

        vamba::test::Run_Log log;
        ChildProcess app;
        ASSERT_TRUE (start_app (app, start.withDisplay));

        // The start-up names the device with the rate and block size the server runs at.
        EXPECT_TRUE (log.wait_for_line ("Audio device: system (JACK) at 48.0 kHz with block size 512")) << log.text();

        // The instrument's stereo "Main" output: two output ports of the "Vamba" client, each
        // connected to one of the server's playback ports.
        std::vector<Jack_Port> ports;
        const auto twoConnectedOutputs = [&]
        {
            ports = server.ports();
            const auto outputs = output_ports_of (ports, "Vamba");
            return outputs.size() >= 2 && std::all_of (outputs.begin(), outputs.end(), [] (const Jack_Port& p) { return p.connections.size() == 1 && p.connections[0].startsWith ("system:playback_"); });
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

    const auto ports = server.ports();
    EXPECT_FALSE (output_ports_of (ports, "system").empty()) << "the server no longer answers";
    EXPECT_TRUE (output_ports_of (ports, "Vamba").empty()) << describe (ports);

    app.stop();
    EXPECT_TRUE (app.exited_normally()) << app.status;
}
TEST (JackMissing, TheApplicationSaysSoInItsLogAndRunsOn)
{
    ASSERT_FALSE (app_path().isEmpty()) << "the application's path is not known to this build";

    // A server name that no server has, and no stored device setup.
    const auto nowhere = "vamba-test-no-server-" + std::to_string (::getpid());
    vamba::test::Run_Log log;
    ChildProcess app;
    ASSERT_TRUE (app.start ({ app_path().toStdString() }, environment_with ({ "JACK_DEFAULT_SERVER=" + nowhere, "JACK_NO_START_SERVER=1", vamba::test::no_display })));

    EXPECT_TRUE (log.wait_for_line ("] [chowdsp_log] [info] No JACK server found") || app.has_ended()) << log.text();
    EXPECT_TRUE (log.wait_for_line ("Loaded plugin in") || app.has_ended()) << log.text();
    EXPECT_FALSE (app.has_ended()) << app.output();

    app.stop();
    EXPECT_TRUE (app.exited_normally()) << app.status;
    EXPECT_TRUE (vamba::test::last_line (log.file).endsWith ("] [chowdsp_log] [info] Exiting gracefully...")) << log.text();
}
} // namespace jack_output_test
