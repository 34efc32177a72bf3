/*
 * Tests the logging helpers' pruning of old logs, their scan for crashed logs, the record a fatal
 * signal leaves, and the crash alert. Each test gets its own log subfolder from test_params with
 * background maintenance off, so handleOldLogFiles does its work before returning unless a test
 * turns it back on. Pruning and scanning tests seed a folder and check which files remain or
 * alert. Crash tests raise a signal in a death-test child and then read the log it left. The alert
 * test calls the default analyzer from another thread and runs the message loop until the alert
 * shows.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <csignal>
#include <vector>

#include "core/crash_log.h"
#include "testing/message_loop.h"

namespace crash_log_test
{
// A subfolder per test keeps the tests' log folders apart; with maintenance off, pruning and
// scanning happen on the calling thread.
chowdsp::LogFileParams test_params (const char* subFolder)
{
    chowdsp::LogFileParams params;
    params.subFolder = subFolder;
    params.maintainInBackground = false;
    params.flushPeriodMs = 0;
    return params;
}

/** Log files named log00.log, log01.log ..., each a minute newer than the one before. */
std::vector<juce::File> seed_logs (const juce::File& folder, int count)
{
    // Each file holds one clean exit line, so none counts as crashed; modification times a minute
    // apart give pruning a strict order from oldest to newest.
    EXPECT_TRUE (folder.createDirectory());
    const auto start = juce::Time (2024, 0, 1, 12, 0);
    std::vector<juce::File> files;
    for (int i = 0; i < count; ++i)
    {
        auto file = folder.getChildFile (juce::String::formatted ("log%02d.log", i));
        EXPECT_TRUE (file.replaceWithText ("[2024-01-01 12:00:00.000] [chowdsp_log] [info] Exiting gracefully...\n", false, false, "\n"));
        EXPECT_TRUE (file.setLastModificationTime (start + juce::RelativeTime::minutes (i)));
        files.push_back (file);
    }
    return files;
}

struct PruneCase
{
    int numFiles;
    int numDeleted; // the oldest ones
};

// Example: 60 logs lose their 10 oldest, 51 lose 1, and 50 or fewer lose none.
constexpr PruneCase pruneCases[] = { { 60, 10 }, { 51, 1 }, { 50, 0 }, { 3, 0 } };

TEST (HandleOldLogFiles, KeepsTheNewestFiftyLogs)
{
    for (const auto [numFiles, numDeleted] : pruneCases)
    {
        const auto subFolder = juce::String ("Prune") + juce::String (numFiles);
        const auto params = test_params (subFolder.toRawUTF8());
        const auto folder = chowdsp::LogFileHelpers::getLogFolder (params);
        const auto files = seed_logs (folder, numFiles);
        // An older non-log file must survive pruning, which counts and deletes only the logs.
        const auto other = folder.getChildFile ("notes.txt");
        ASSERT_TRUE (other.replaceWithText ("not a log"));
        ASSERT_TRUE (other.setLastModificationTime (juce::Time (2000, 0, 1, 0, 0)));

        chowdsp::handleOldLogFiles (params, nullptr);

        for (int i = 0; i < numFiles; ++i)
            EXPECT_EQ (files[(size_t) i].existsAsFile(), i >= numDeleted) << numFiles << " files, file " << i;
        EXPECT_TRUE (other.existsAsFile());
    }
}

TEST (HandleOldLogFiles, MissingFolderIsNothingToDo)
{
    int calls = 0;
    chowdsp::handleOldLogFiles (test_params ("Missing"), [&] (const juce::File&) { ++calls; });
    EXPECT_EQ (calls, 0);
    // Calling the handler must not create the folder.
    EXPECT_FALSE (chowdsp::LogFileHelpers::getLogFolder (test_params ("Missing")).exists());
}

struct ScanCase
{
    const char* name;
    const char* text;
    bool alerts;
};

// A log alerts when it holds the crash marker without the examined line; its name plays no part.
const ScanCase scanCases[] = {
    { "clean.log", "[2024-01-01 12:00:00.000] [chowdsp_log] [info] Exiting gracefully...\n", false },
    { "crashed.log", "[2024-01-01 12:00:00.000] [chowdsp_log] [info] Plugin crashing!!!\n", true },
    { "examined.log", "Plugin crashing!!!\nThe crash in this log file is now being examined!", false },
    { "other name.log", "x Plugin crashing!!! y", true },
};

TEST (HandleOldLogFiles, EachCrashedLogAlertsOnceAndIsMarkedExamined)
{
    const auto params = test_params ("Scan");
    const auto folder = chowdsp::LogFileHelpers::getLogFolder (params);
    ASSERT_TRUE (folder.createDirectory());
    for (const auto& c : scanCases)
        ASSERT_TRUE (folder.getChildFile (c.name).replaceWithText (c.text, false, false, "\n"));

    std::vector<juce::File> alerted;
    const auto analyzer = [&] (const juce::File& file) { alerted.push_back (file); };

    chowdsp::handleOldLogFiles (params, analyzer);
    for (const auto& c : scanCases)
    {
        const auto file = folder.getChildFile (c.name);
        EXPECT_EQ (std::count (alerted.begin(), alerted.end(), file), c.alerts ? 1 : 0) << c.name;
        if (c.alerts)
        {
            // The examined line is appended to each alerting log, so the second pass below finds
            // nothing to alert.
            EXPECT_EQ (file.loadFileAsString(), juce::String (c.text) + "The crash in this log file is now being examined!") << c.name;
        }
    }

    alerted.clear();
    chowdsp::handleOldLogFiles (params, analyzer);
    EXPECT_TRUE (alerted.empty());
}

TEST (HandleOldLogFiles, RunsOnItsOwnThreadWhenAskedTo)
{
    auto params = test_params ("Background");
    params.maintainInBackground = true;
    const auto folder = chowdsp::LogFileHelpers::getLogFolder (params);
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("crashed.log").replaceWithText ("Plugin crashing!!!\n"));

    juce::WaitableEvent called;
    std::atomic<bool> onCallingThread { true };
    const auto caller = std::this_thread::get_id();
    // The returned thread must be joined once the analyzer has run.
    auto maintenance = chowdsp::handleOldLogFiles (params, [&] (const juce::File&) { onCallingThread = std::this_thread::get_id() == caller; called.signal(); });

    ASSERT_TRUE (called.wait (10000));
    EXPECT_FALSE (onCallingThread);
    maintenance.join();
}

//==============================================================================
juce::File only_log_in (const juce::File& folder)
{
    const auto logs = folder.findChildFiles (juce::File::findFiles, false, "*.log");
    EXPECT_EQ (logs.size(), 1);
    return logs.isEmpty() ? juce::File() : logs[0];
}

void crash_while_logging (const chowdsp::LogFileParams& params)
{
    chowdsp::Logger logger { params, nullptr };
    chowdsp::log ("about to fail");
    std::raise (SIGSEGV);
}

void crash_after_logging (const chowdsp::LogFileParams& params)
{
    {
        chowdsp::Logger logger { params, nullptr };
    }
    std::raise (SIGABRT);
}

TEST (CrashRecord, AFatalSignalEndsTheLogWithTheTraceAndTheMarker)
{
    // With no handler installed, the fatal signal would leave no record to check.
    if (! chowdsp::CrashLogHelpers::installsSignalHandler)
        GTEST_SKIP() << "sanitizer builds leave fatal signals to the sanitizer";
    GTEST_FLAG_SET (death_test_style, "fast"); // the child keeps this process's temporary home
    const auto params = test_params ("Crash");

    // The child logs a line and raises SIGSEGV; the parent expects death by that signal, then
    // reads the log the child left.
    EXPECT_EXIT (crash_while_logging (params), testing::KilledBySignal (SIGSEGV), "");

    const auto logFile = only_log_in (chowdsp::LogFileHelpers::getLogFolder (params));
    juce::StringArray lines;
    logFile.readLines (lines);

    // Index of the first line whose message part equals the given text, or -1.
    const auto at = [&] (const char* message)
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].endsWith ("] [chowdsp_log] [info] " + juce::String (message)))
                return i;
        return -1;
    };

    const auto before = at ("about to fail");
    const auto interrupt = at ("Interrupt signal received!");
    const auto trace = at ("Stack Trace:");
    const auto marker = at ("Plugin crashing!!!");
    EXPECT_GE (before, 1);
    // The handler's lines follow the last logged line at once, stack frames fill the lines between
    // the trace header and the marker, and no graceful exit line is written.
    EXPECT_EQ (interrupt, before + 1);
    EXPECT_EQ (trace, interrupt + 1);
    EXPECT_GT (marker, trace + 1); // the frames lie between
    EXPECT_FALSE (logFile.loadFileAsString().contains ("Exiting gracefully..."));

    // The next start finds it once.
    int alerts = 0;
    // Any other file adds 100, so a total of 1 means this log alone alerted, once.
    chowdsp::handleOldLogFiles (params, [&] (const juce::File& file) { alerts += file == logFile ? 1 : 100; });
    EXPECT_EQ (alerts, 1);
    EXPECT_TRUE (logFile.loadFileAsString().endsWith ("Plugin crashing!!!\nThe crash in this log file is now being examined!"));
}

TEST (CrashRecord, WithoutALoggerTheRecordGoesToStandardError)
{
    if (! chowdsp::CrashLogHelpers::installsSignalHandler)
        GTEST_SKIP() << "sanitizer builds leave fatal signals to the sanitizer";
    GTEST_FLAG_SET (death_test_style, "fast");
    // The logger is gone before SIGABRT, so the record is expected on standard error in this
    // order, with the frames matched by .*.
    EXPECT_EXIT (crash_after_logging (test_params ("GoneBeforeCrash")),
                 testing::KilledBySignal (SIGABRT),
        "Interrupt signal received!\nStack Trace:\n.*Plugin crashing!!!");
}

//==============================================================================
juce::AlertWindow* find_alert (const juce::String& title)
{
    // Searches the desktop's top-level components for an AlertWindow named with the title.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)); alert != nullptr && alert->getName() == title)
            return alert;
    return nullptr;
}

/** A bare X server (no window manager, no other client) lacks atoms such as WM_PROTOCOLS that the
    framework sets on new windows; outside a JUCE application nothing catches the resulting X errors
    and Xlib's default handler ends the process. Ignore them, as a JUCE application does. */
void ignore_x_errors()
{
    using ErrorHandler = int (*) (void*, void*);
    // RTLD_NOLOAD only finds the library if the process already has it loaded; the installed
    // handler returns 0 for every error.
    if (auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        if (auto* setHandler = reinterpret_cast<ErrorHandler (*) (ErrorHandler)> (dlsym (xlib, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

TEST (CrashAlert, IsShownOnTheMessageThreadWhenThereIsADisplay)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // Without a primary display no alert can appear, so the wait is shorter and the test only
    // checks that none did.
    const bool hasDisplay = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    ignore_x_errors(); // the display connection is open now

    const auto logFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("crashed.log");
    // The analyzer runs on another thread that is joined at once; the alert must arrive later,
    // through the message loop.
    std::thread poster { [&] { chowdsp::CrashLogHelpers::defaultCrashLogAnalyzer (logFile); } };
    poster.join();
    EXPECT_EQ (find_alert ("Crash detected!"), nullptr); // nothing shown before the message thread runs

    juce::AlertWindow* alert = nullptr;
    vamba::test::run_messages_until ([&] { return (alert = find_alert ("Crash detected!")) != nullptr; }, hasDisplay ? 10000 : 2000);

    if (! hasDisplay)
    {
        EXPECT_EQ (alert, nullptr);
        return;
    }

    ASSERT_NE (alert, nullptr);
    // Exactly two text buttons, in the order shown.
    EXPECT_EQ (alert->getNumButtons(), 2);
    juce::StringArray buttonTexts;
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttonTexts.add (button->getButtonText());
    EXPECT_EQ (buttonTexts, juce::StringArray ({ "Show Log File", "Cancel" }));
    // Dismisses the alert and runs the message loop briefly so its closing is processed.
    alert->exitModalState (0);
    vamba::test::run_messages_for (20);
}
} // namespace crash_log_test
