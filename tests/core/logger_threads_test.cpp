#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/crash_log.h"

namespace logger_threads_test
{
/** The logging library's default line: time stamp to the millisecond, logger name, level, message. */
bool is_record (const juce::String& line, const juce::String& message = {})
{
    static const std::regex pattern { R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] \[chowdsp_log\] \[info\] .*$)" };
    return std::regex_match (line.toStdString(), pattern) && line.endsWith (message);
}

juce::StringArray lines_of (const juce::File& file)
{
    juce::StringArray lines;
    file.readLines (lines);
    lines.removeEmptyStrings (false);
    return lines;
}

chowdsp::LogFileParams params_in (const char* subFolder)
{
    chowdsp::LogFileParams params;
    params.subFolder = subFolder;
    params.flushPeriodMs = 0;
    return params;
}

/** The threads this process runs now. */
size_t thread_count()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator ("/proc/self/task"))
        ++count;
    return count;
}

/** Logs on a thread of its own, a line every fifth of a millisecond, until it is destroyed. */
struct Busy_Logging_Thread
{
    ~Busy_Logging_Thread()
    {
        stop = true;
        thread.join();
    }

    std::atomic<bool> stop { false };
    std::atomic<int> written { 0 };
    std::thread thread { [this] {
        while (! stop)
        {
            chowdsp::log ("from another thread {}", written++);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    } };
};

TEST (LoggerThreads, LoggersComeAndGoWhileAnotherThreadLogs)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto params = params_in ("Busy");
    params.maintainInBackground = true; // the maintenance runs too, over the files made below

    std::vector<juce::File> files;
    {
        Busy_Logging_Thread other;
        for (int round = 0; round < 20; ++round)
        {
            // A newer logger over an older one, then both gone, in either order.
            auto older = std::make_unique<chowdsp::Logger> (params, nullptr);
            auto newer = std::make_unique<chowdsp::Logger> (params, nullptr);
            files.push_back (older->getLogFile());
            files.push_back (newer->getLogFile());
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
            if (round % 2 == 0)
                older.reset();
            newer.reset();
            older.reset();
        }
        EXPECT_EQ (chowdsp::current_logger::get(), nullptr);
        EXPECT_GT (other.written.load(), 0);
    }

    // Every file holds whole records only, from its first line to its closing line: nothing
    // written from the other thread lands after the end.
    for (const auto& file : files)
    {
        const auto lines = lines_of (file);
        ASSERT_GE (lines.size(), 2) << file.getFullPathName();
        EXPECT_TRUE (is_record (lines[0], "Starting log file: " + file.getFullPathName()));
        EXPECT_TRUE (is_record (lines[lines.size() - 1], "Exiting gracefully...")) << lines[lines.size() - 1];
        for (const auto& line : lines)
            EXPECT_TRUE (is_record (line)) << line;
    }
}

TEST (LoggerThreads, TheMaintenanceHasEndedWhenItsLoggerIsGone)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto params = params_in ("Maintained");
    params.maintainInBackground = true;

    // Forty-nine large logs (with the new run's own, no more than are kept); the crashed one is
    // the oldest, so the scan reaches it last.
    const auto folder = chowdsp::LogFileHelpers::getLogFolder (params);
    ASSERT_TRUE (folder.createDirectory());
    const juce::String filler = juce::String::repeatedString ("[2024-01-01 12:00:00.000] [chowdsp_log] [info] a line of an old run\n", 4000);
    const auto start = juce::Time (2024, 0, 1, 12, 0);
    juce::File crashed;
    for (int i = 0; i < 49; ++i)
    {
        const auto file = folder.getChildFile (juce::String::formatted ("old%02d.log", i));
        ASSERT_TRUE (file.replaceWithText (filler + (i == 0 ? "Plugin crashing!!!\n" : "Exiting gracefully...\n"), false, false, "\n"));
        ASSERT_TRUE (file.setLastModificationTime (start + juce::RelativeTime::minutes (i)));
        if (i == 0)
            crashed = file;
    }

    // The warm-up brings up what lives for the whole process (the framework's timer thread).
    {
        chowdsp::Logger warmUp { params_in ("WarmUp"), nullptr };
    }
    const auto threadsBefore = thread_count();

    std::atomic<int> alerts { 0 };
    std::atomic<bool> onLoggerThread { false };
    const auto loggerThread = std::this_thread::get_id();
    {
        chowdsp::Logger logger { params, [&] (const juce::File& file) {
                                    alerts += file == crashed ? 1 : 100;
                                    onLoggerThread = std::this_thread::get_id() == loggerThread;
                                } };
    }

    // Nothing is left running: the crashed log was found and marked, on the maintenance's own thread.
    EXPECT_EQ (thread_count(), threadsBefore);
    EXPECT_EQ (alerts.load(), 1);
    EXPECT_FALSE (onLoggerThread.load());
    EXPECT_TRUE (crashed.loadFileAsString().endsWith ("The crash in this log file is now being examined!"));
}
} // namespace logger_threads_test
