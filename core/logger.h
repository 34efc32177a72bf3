#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/memory/chained_arena_allocator.h"
#include "platform/log.h"
#include "platform/signals.h"

namespace spdlog
{
class logger;
namespace sinks
{
    class sink;
}
} // namespace spdlog

namespace chowdsp
{
/** The process's message sink: every message goes, at level info (warning through logWarning),
    to standard output (coloured when it is a terminal that supports colours) and to whatever
    further outputs its owner adds (the log file). While it is the current logger (`current_logger`), `chowdsp::log` formats into its
    scratch arena. */
class BaseLogger : public FormattingLogger
{
public:
    BaseLogger();
    ~BaseLogger() override;

    /** Writes one record (a multi-line text stays one record), then tells `onLogMessage`. */
    void logMessage (const juce::String& message) override;

    /** The same at level warning. */
    void logWarning (const juce::String& message) override;

    /** Formats a message in the scratch arena. Formatting is serialised, so messages from several
        threads never share the arena. Never throws: a failure gives an empty text. */
    juce::String format_message (fmt::string_view format, fmt::format_args args) noexcept override;

    /** Writes out whatever the outputs still hold. Failures are ignored. */
    void flush() noexcept;

    std::shared_ptr<spdlog::logger> internalLogger;
    std::shared_ptr<spdlog::sinks::sink> consoleSink;
    rocket::signal<void (const juce::String&)> onLogMessage;
    ChainedArenaAllocator formatArena { 8192 };

private:
    std::mutex formatMutex;

    JUCE_DECLARE_NON_COPYABLE (BaseLogger)
};

/** Where and how a logger keeps its files. The defaults are this program's. */
struct LogFileParams
{
    juce::String subFolder { "OrveloAudio/Vamba/Logs" }; // below the user's logs root
    juce::String fileNamePrefix { "Vamba_Log_" };
    juce::String fileExtension { ".log" };
    size_t maxNumFiles = 50;
    int flushPeriodMs = 2000; // 0 or less: no flush timer
    bool maintainInBackground = true; // prune and scan old logs on a thread of their own
};

using CrashLogAnalyzer = std::function<void (const juce::File&)>;

/** The maintenance of old log files when it runs on a thread of its own: the thread belongs to
    this object, and destroying the object (or `join`) waits for it to end, so no maintenance
    outlives its owner. Empty when the maintenance ran in the caller. */
class LogMaintenanceThread
{
public:
    LogMaintenanceThread() = default;
    explicit LogMaintenanceThread (std::thread running) noexcept : thread (std::move (running)) {}
    LogMaintenanceThread (LogMaintenanceThread&&) noexcept = default;
    LogMaintenanceThread& operator= (LogMaintenanceThread&& other) noexcept;
    ~LogMaintenanceThread() { join(); }

    /** Waits for the maintenance to end; at once when there is none. */
    void join() noexcept;

private:
    std::thread thread;
};

/** One processor's logger: standard output plus a log file of its own, flushed on a message-thread
    timer. While it lives it is the current logger of the process, or becomes it again when a newer
    logger goes away first. Its file starts with "Starting log file: <path>" and ends with
    "Exiting gracefully..." (or with the crash record when a fatal signal ends the process). */
class Logger : private juce::Timer
{
public:
    /** Message thread. Starts the maintenance of old log files, opens this run's file, becomes the
        current logger and installs the fatal-signal handler. A file that cannot be opened leaves
        the logger writing to standard output alone. */
    Logger (const LogFileParams& params, CrashLogAnalyzer crashAnalyzer);

    /** Message thread. Hands the current logger on (waiting for log calls under way on other
        threads), ends the file with "Exiting gracefully..." and waits for the maintenance of old
        log files to end. */
    ~Logger() override;

    const juce::File& getLogFile() const noexcept { return logFile; }
    BaseLogger& getBaseLogger() noexcept { return baseLogger; }

private:
    void timerCallback() override;

    LogFileParams params;
    CrashLogAnalyzer crashAnalyzer;
    juce::File logFile;
    std::shared_ptr<spdlog::sinks::sink> fileSink;
    BaseLogger baseLogger;
    int crashRecordFd = -1; // the log file opened for the fatal-signal handler's raw writes
    LogMaintenanceThread maintenance;

    JUCE_DECLARE_NON_COPYABLE (Logger)
};

namespace LogFileHelpers
{
    /** The user's logs root followed by the parameters' sub-folder. */
    juce::File getLogFolder (const LogFileParams& params);

    /** The name of a log started at `startTime`: prefix, "%Y-%m-%d_%H-%M-%S", extension; a name that is
        taken gets the next free number in brackets before the extension. */
    juce::File getLogFileFor (const LogFileParams& params, juce::Time startTime);

    /** Ends the current logger's file with "Exiting gracefully..." (signal 0) or the crash marker
        (any other signal), flushes it and detaches it: the newest other living logger becomes
        current, or none. Without a current logger the line goes to standard error. */
    void shutdownLogger (int signal);
} // namespace LogFileHelpers
} // namespace chowdsp
