#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/crash_log.h"
#include "platform/folders.h"
#include "tests/app/app_log.h"
#include "tests/app/app_path.h"
#include "tests/app/app_windows.h"
#include "tests/app/child_process.h"
#include "testing/isolated_home.h"
#include "tests/support/start_up_log.h"

// Runs the real application binary: with the virtual display (ctest runs under xvfb-run), without
// one, and killed by a fatal signal. The binary's path comes from the build (VAMBA_APP_PATH).
namespace standalone_test
{
using vamba::test::all_logs;
using vamba::test::app_path;
using vamba::test::last_line;
using vamba::test::new_log;
using vamba::test::Display;
using vamba::test::wait_for;

/** One run of the application, its output kept in a file. */
struct AppRun : vamba::test::ChildProcess
{
    bool start (bool withDisplay, std::vector<std::string> extra = {})
    {
        if (! withDisplay)
            extra.push_back (vamba::test::no_display);
        return ChildProcess::start ({ app_path().toStdString() }, vamba::test::environment_with (extra));
    }
};

/** The standalone properties file's value names. */
juce::StringArray stored_keys()
{
    juce::StringArray keys;
    if (auto xml = juce::XmlDocument::parse (vamba::folders::standalone_properties_file()))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            keys.add (value->getStringAttribute ("name"));
    return keys;
}

struct StandaloneApp : testing::Test
{
    void SetUp() override
    {
        // Each test starts the application on a fresh machine, as a test of a process of its own does.
        vamba::test::IsolatedHome::empty();
        if (app_path().isEmpty())
            GTEST_SKIP() << "the application's path is not known to this build";
    }
};

TEST_F (StandaloneApp, OpensItsWindowAndStoresItsStateWhenClosed)
{
    Display x;
    if (x.display == nullptr)
        GTEST_SKIP() << "no display";

    const auto logsBefore = all_logs();
    AppRun app;
    ASSERT_TRUE (app.start (true));

    std::vector<Display::Found> windows;
    ASSERT_TRUE (wait_for ([&] { return ! (windows = x.windows_of (app.pid)).empty(); })) << "no window appeared";
    ASSERT_EQ (windows.size(), 1u);

    // The editor's canvas (1822 x 1098 at most, 364 x 219 at least) plus title bar and frame.
    EXPECT_GE (windows[0].width, 364);
    EXPECT_LE (windows[0].width, 1822 + 16);
    EXPECT_GT (windows[0].height, 219);

    x.request_close (windows[0].window);
    ASSERT_TRUE (app.wait_end()) << "the application did not quit";
    EXPECT_TRUE (WIFEXITED (app.status) && WEXITSTATUS (app.status) == 0) << app.status;

    const auto keys = stored_keys();
    for (const auto* key : { "filterState", "windowX", "windowY" })
        EXPECT_TRUE (keys.contains (key)) << key;
    EXPECT_TRUE (last_line (new_log (logsBefore)).endsWith ("] [chowdsp_log] [info] Exiting gracefully..."));

    // The start-up log says what is true: every field of the diagnostics filled, no rate of
    // nothing, and one line for the audio device it opened, or for running without one.
    const auto log = new_log (logsBefore).loadFileAsString();
    const auto faulty = vamba::test::lines_with_empty_fields (log);
    EXPECT_TRUE (faulty.isEmpty()) << faulty.joinIntoString ("\n");
    const auto lines = juce::StringArray::fromLines (log);
    const auto device_lines = std::count_if (lines.begin(), lines.end(), [] (const auto& line) { return line.contains ("Audio device: ") || line.contains ("running silent"); });
    EXPECT_EQ (device_lines, 1) << log;
}

TEST_F (StandaloneApp, RunsWithoutADisplayAndQuitsOnRequest)
{
    // A stored state that cannot be read shows that the holder restores "filterState" at start.
    const auto properties = vamba::folders::standalone_properties_file();
    ASSERT_TRUE (properties.getParentDirectory().createDirectory());
    const juce::String unreadable { "not a plug-in state" };
    const juce::MemoryBlock block { unreadable.toRawUTF8(), (size_t) unreadable.getNumBytesAsUTF8() };
    ASSERT_TRUE (properties.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"filterState\" val=\""
                                             + block.toBase64Encoding() + "\"/></PROPERTIES>"));

    const auto logsBefore = all_logs();
    AppRun app;
    ASSERT_TRUE (app.start (false));
    EXPECT_TRUE (wait_for ([&] { return new_log (logsBefore).loadFileAsString().contains ("Encountered exception while deserializing plugin state: "); }));

    kill (app.pid, SIGTERM);
    ASSERT_TRUE (app.wait_end()) << "the application did not quit";
    EXPECT_TRUE (WIFEXITED (app.status) && WEXITSTATUS (app.status) == 0) << app.status;

    EXPECT_TRUE (stored_keys().contains ("filterState"));
    EXPECT_FALSE (stored_keys().contains ("windowX")); // no window, no position
    const auto log = new_log (logsBefore);
    EXPECT_TRUE (log.loadFileAsString().contains ("Plugin Info: Standalone running in Vamba 1.0"));
    EXPECT_TRUE (last_line (log).endsWith ("] [chowdsp_log] [info] Exiting gracefully..."));
}

TEST_F (StandaloneApp, AFatalSignalIsRecordedAndTheNextStartAlerts)
{
    if (! chowdsp::CrashLogHelpers::installsSignalHandler)
        GTEST_SKIP() << "sanitizer builds leave fatal signals to the sanitizer";
    const auto logsBefore = all_logs();
    juce::File crashedLog;
    {
        AppRun app;
        // No JACK server answers to its name, so the start-up says what it opened instead.
        ASSERT_TRUE (app.start (false, { "JACK_DEFAULT_SERVER=vamba-test-no-server", "JACK_NO_START_SERVER=1" }));
        // Killed once its audio devices are open, past the device scans: a process killed inside
        // the JACK library's start-up would leave the library's lock on its shared records held,
        // and every JACK client after it on this machine would wait on that lock for ever.
        ASSERT_TRUE (wait_for ([&] { return new_log (logsBefore).loadFileAsString().contains ("No JACK server found"); }));
        crashedLog = new_log (logsBefore);

        kill (app.pid, SIGSEGV);
        ASSERT_TRUE (app.wait_end());
        EXPECT_TRUE (WIFSIGNALED (app.status) && WTERMSIG (app.status) == SIGSEGV) << app.status;
    }

    const auto record = crashedLog.loadFileAsString();
    EXPECT_TRUE (record.contains ("] [chowdsp_log] [info] Interrupt signal received!\n"));
    EXPECT_TRUE (record.contains ("] [chowdsp_log] [info] Stack Trace:\n"));
    EXPECT_TRUE (last_line (crashedLog).endsWith ("] [chowdsp_log] [info] Plugin crashing!!!"));

    Display x;
    if (x.display == nullptr)
        GTEST_SKIP() << "no display for the alert";

    AppRun next;
    ASSERT_TRUE (next.start (true));
    juce::StringArray names;
    EXPECT_TRUE (wait_for ([&]
                           {
                               names.clear();
                               for (const auto& w : x.windows_of (next.pid))
                                   names.add (w.name);
                               return names.contains ("Crash detected!");
                           }))
        << "no crash alert among " << names.joinIntoString (", ");
    EXPECT_TRUE (wait_for ([&] { return crashedLog.loadFileAsString().endsWith ("The crash in this log file is now being examined!"); }));

    // A quit request closes the open alert first, then quits.
    kill (next.pid, SIGTERM);
    ASSERT_TRUE (next.wait_end());
    EXPECT_TRUE (WIFEXITED (next.status) && WEXITSTATUS (next.status) == 0) << next.status;
}
} // namespace standalone_test
