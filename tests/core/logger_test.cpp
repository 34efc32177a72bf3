/*
 * Tests chowdsp::Logger as configured for this program: where log files go and how they are named,
 * what a file holds from its "Starting log file:" line to its "Exiting gracefully..." line, how a
 * newer logger stacks over an older one, and what reaches the framework logger when no logger is
 * current. The fixture starts JUCE's GUI runtime for each test. message_of strips the record
 * prefix using recordPattern, lines_of reads a file, and test_params gives each test its own
 * subfolder with background maintenance turned off.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <regex>
#include <string>

#include "core/logger.h"
#include "platform/folders.h"

namespace logger_test
{
/** The logging library's default line: time stamp to the millisecond, logger name, level, message. */
const std::regex recordPattern { R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] \[chowdsp_log\] \[info\] (.*)$)" };

/** The message of a record line, or nothing when the line is no record of its own. */
std::optional<std::string> message_of (const juce::String& line)
{
    // match holds iterators into text, so the string is kept in a named local that outlives the
    // match.
    std::smatch match;
    const auto text = line.toStdString();
    // regex_match needs the whole line to fit the pattern, so a continuation line without the
    // prefix gives nullopt.
    if (std::regex_match (text, match, recordPattern))
        return match[1].str();
    return std::nullopt;
}

juce::StringArray lines_of (const juce::File& file)
{
    juce::StringArray lines;
    file.readLines (lines);
    // The false argument keeps entries that hold only spaces, so only truly empty strings are
    // removed.
    lines.removeEmptyStrings (false); // readLines gives an empty last entry after the final line feed
    return lines;
}

chowdsp::LogFileParams test_params (const char* subFolder = "OrveloAudio/Vamba/Logs")
{
    chowdsp::LogFileParams params;
    params.subFolder = subFolder;
    // With maintenance off, nothing else runs over the test's log files.
    params.maintainInBackground = false;
    return params;
}

struct LoggerTest : testing::Test
{
    // As a member, the initialiser lives for each whole test, from before the body until after it.
    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_F (LoggerTest, LogFolderIsTheProgramsLogFolder)
{
    // Default parameters must resolve to the folder that vamba::folders reports for logs.
    EXPECT_EQ (chowdsp::LogFileHelpers::getLogFolder (chowdsp::LogFileParams {}), vamba::folders::log_folder());
}

TEST_F (LoggerTest, LogFileIsNamedAfterItsStartTimeAndNumberedWhenTaken)
{
    const auto params = test_params ("Naming");
    const auto folder = chowdsp::LogFileHelpers::getLogFolder (params);
    const juce::Time start { 2024, 2, 5, 9, 7, 2 }; // months count from 0: 5 March 2024, 09:07:02

    constexpr const char* expectedNames[] = { "Vamba_Log_2024-03-05_09-07-02.log",
                                              "Vamba_Log_2024-03-05_09-07-02(2).log",
                                              "Vamba_Log_2024-03-05_09-07-02(3).log" };
    // Each pass creates the file it was given, which takes that name, so the next call must number
    // its name (2), then (3).
    for (const auto* expected : expectedNames)
    {
        const auto file = chowdsp::LogFileHelpers::getLogFileFor (params, start);
        EXPECT_EQ (file, folder.getChildFile (expected));
        ASSERT_TRUE (file.create());
    }
}

TEST_F (LoggerTest, FileStartsWithItsPathHoldsEveryMessageAndEndsGracefully)
{
    juce::File logFile;
    {
        // The second argument is left empty here, so no callback is given.
        chowdsp::Logger logger { test_params ("Lines"), nullptr };
        logFile = logger.getLogFile();

        // Constructing a logger makes it current at once.
        EXPECT_EQ (chowdsp::current_logger::get(), &logger.getBaseLogger());
        EXPECT_EQ (logFile.getParentDirectory(), chowdsp::LogFileHelpers::getLogFolder (test_params ("Lines")));
        EXPECT_TRUE (logFile.getFileName().startsWith ("Vamba_Log_"));
        EXPECT_TRUE (logFile.hasFileExtension (".log"));

        // {:.3f} rounds 1.23456 to 1.235, and a juce::String argument is printed as its text.
        chowdsp::log ("Loaded {} presets from {} in {:.3f} ms", 3, juce::String ("Factory"), 1.23456);
        // Text sent through juce::Logger is not formatted, so the braces stay as written.
        juce::Logger::writeToLog ("first line\nsecond line {not a placeholder}");
    }
    EXPECT_EQ (chowdsp::current_logger::get(), nullptr);

    const auto lines = lines_of (logFile);
    // The five lines are the start line, the formatted message, the two lines of the multi-line
    // message and the closing line.
    ASSERT_EQ (lines.size(), 5);
    EXPECT_EQ (message_of (lines[0]), "Starting log file: " + logFile.getFullPathName().toStdString());
    EXPECT_EQ (message_of (lines[1]), "Loaded 3 presets from Factory in 1.235 ms");
    EXPECT_EQ (message_of (lines[2]), "first line");
    EXPECT_EQ (lines[3], "second line {not a placeholder}"); // the same record goes on without a prefix
    EXPECT_EQ (message_of (lines[4]), "Exiting gracefully...");
}

TEST_F (LoggerTest, DestroyingAnOlderLoggerKeepsTheNewerCurrent)
{
    // The newer logger is created last and so becomes current.
    auto older = std::make_unique<chowdsp::Logger> (test_params ("Older"), nullptr);
    auto newer = std::make_unique<chowdsp::Logger> (test_params ("Newer"), nullptr);
    const auto olderFile = older->getLogFile();
    const auto newerFile = newer->getLogFile();
    EXPECT_EQ (chowdsp::current_logger::get(), &newer->getBaseLogger());

    // Destroying the logger that is not current must leave the current one in place.
    older.reset();
    EXPECT_EQ (chowdsp::current_logger::get(), &newer->getBaseLogger());
    chowdsp::log ("still logging");
    // The framework's logger must point at the same base logger.
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &newer->getBaseLogger());

    newer.reset();
    EXPECT_EQ (chowdsp::current_logger::get(), nullptr);
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);

    const auto olderLines = lines_of (olderFile);
    // The older logger still closes its own file when destroyed, even though it is not current.
    EXPECT_EQ (message_of (olderLines[olderLines.size() - 1]), "Exiting gracefully...");
    // The message was logged after the older logger was gone, so it must appear only in the newer
    // file.
    EXPECT_FALSE (olderFile.loadFileAsString().contains ("still logging"));

    const auto newerLines = lines_of (newerFile);
    // The three lines are the start line, the message and the closing line.
    ASSERT_EQ (newerLines.size(), 3);
    EXPECT_EQ (message_of (newerLines[1]), "still logging");
    EXPECT_EQ (message_of (newerLines[2]), "Exiting gracefully...");
}

TEST_F (LoggerTest, DestroyingTheNewerLoggerHandsBackToTheOlder)
{
    // Both loggers share one folder, yet the newer one must still get a file of its own.
    chowdsp::Logger older { test_params ("HandBack"), nullptr };
    {
        chowdsp::Logger newer { test_params ("HandBack"), nullptr };
        EXPECT_NE (newer.getLogFile(), older.getLogFile());
    }
    // Once the newer logger is destroyed, the older one is current again for both chowdsp and the
    // framework.
    EXPECT_EQ (chowdsp::current_logger::get(), &older.getBaseLogger());
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &older.getBaseLogger());
}

TEST_F (LoggerTest, ShutdownEndsTheCurrentLogAndDetachesIt)
{
    chowdsp::Logger logger { test_params ("Shutdown"), nullptr };
    // The Logger object still lives here, yet its file is closed and it is no longer current.
    chowdsp::LogFileHelpers::shutdownLogger (0);
    EXPECT_EQ (chowdsp::current_logger::get(), nullptr);

    const auto lines = lines_of (logger.getLogFile());
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (message_of (lines[1]), "Exiting gracefully...");
}

TEST_F (LoggerTest, WithoutALoggerFormattedMessagesAreEmpty)
{
    // This test needs no logger left over from an earlier test.
    ASSERT_EQ (chowdsp::current_logger::get(), nullptr);

    // Captured stands in as the framework logger so the test sees what reaches it.
    struct Captured : chowdsp::BaseLogger
    {
        void logMessage (const juce::String& m) override { messages.add (m); }
        juce::StringArray messages;
    } captured;

    // Stands in for standard error: the framework's logger without a current chowdsp logger.
    juce::Logger::setCurrentLogger (&captured);
    chowdsp::log ("value {}", 42);
    juce::Logger::writeToLog ("direct text");
    juce::Logger::setCurrentLogger (nullptr);

    // The formatted call arrives as an empty string, while plain writeToLog text passes through
    // unchanged.
    EXPECT_EQ (captured.messages, juce::StringArray ({ "", "direct text" }));
}

TEST_F (LoggerTest, UnwritableFolderLeavesTheConsoleOutput)
{
    const auto blocker = chowdsp::LogFileHelpers::getLogFolder (test_params ("Blocked"));
    // Creating a file at the "Blocked" folder path means "Blocked/Logs" cannot be made.
    ASSERT_TRUE (blocker.create()); // a file where the folder should be

    chowdsp::Logger logger { test_params ("Blocked/Logs"), nullptr };
    // The logger becomes current even without a file, and logging through it must not fail.
    EXPECT_EQ (chowdsp::current_logger::get(), &logger.getBaseLogger());
    chowdsp::log ("console only {}", 1);
    EXPECT_FALSE (logger.getLogFile().existsAsFile());
}

TEST_F (LoggerTest, NoTimerStillWritesEveryLine)
{
    auto params = test_params ("NoTimer");
    // With the flush period at 0, no periodic flush runs.
    params.flushPeriodMs = 0;
    chowdsp::Logger logger { params, nullptr };
    chowdsp::log ("written at once");

    // The file is read while the logger still lives, so the line must already be on disk.
    const auto lines = lines_of (logger.getLogFile());
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (message_of (lines[1]), "written at once");
}
} // namespace logger_test
