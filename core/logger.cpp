#include "core/logger.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "core/crash_log.h"
#include "platform/folders.h"

namespace chowdsp
{
namespace
{
    /** Hands the format library its growing memory from the logger's arena instead of the heap. */
    template <typename T>
    struct ArenaStdAllocator
    {
        using value_type = T;
        ChainedArenaAllocator* arena = nullptr;

        T* allocate (size_t count) { return arena->allocate<T> (count); }
        void deallocate (T*, size_t) noexcept {} // the arena is rewound after every message
    };

    /** The loggers that live, oldest first. The newest of them is the current one, unless it was
        detached early by `LogFileHelpers::shutdownLogger`. */
    struct LivingLogger
    {
        BaseLogger* logger = nullptr;
        int crashRecordFd = -1;
    };

    std::mutex registryMutex;
    std::vector<LivingLogger> livingLoggers;

    /** Waits for log calls under way on other threads, so the logger it replaces is free to go. */
    void make_current (const LivingLogger* entry)
    {
        current_logger::set (entry != nullptr ? entry->logger : nullptr);

        if (entry != nullptr)
            CrashLogHelpers::setRecordTarget (entry->crashRecordFd);
        else
            CrashLogHelpers::clearRecordTarget();
    }

    void register_logger (BaseLogger& logger, int crashRecordFd)
    {
        const std::lock_guard lock { registryMutex };
        livingLoggers.push_back ({ &logger, crashRecordFd });
        make_current (&livingLoggers.back());
    }

    /** Takes a logger out of the registry. When it was the current one, the newest logger that still
        lives takes over, so an older processor going away never leaves a newer one without its log. */
    void detach_logger (BaseLogger& logger)
    {
        const std::lock_guard lock { registryMutex };
        std::erase_if (livingLoggers, [&] (const LivingLogger& entry) { return entry.logger == &logger; });

        if (current_logger::get() == &logger)
            make_current (livingLoggers.empty() ? nullptr : &livingLoggers.back());
    }

    /** The level of the record this thread writes: warning only inside logWarning. */
    thread_local spdlog::level::level_enum record_level = spdlog::level::info;

    void logger_write_record (spdlog::logger& logger, const juce::String& message, spdlog::level::level_enum level = spdlog::level::info)
    {
        try
        {
            const auto utf8 = message.toStdString();
            logger.log (level, spdlog::string_view_t { utf8.data(), utf8.size() });
        }
        catch (...)
        {
        }
    }

    /** The user's logs root: the folder that this program's log folder, "OrveloAudio/Vamba/Logs",
        lies in. */
    juce::File user_logs_root()
    {
        return vamba::folders::log_folder().getParentDirectory().getParentDirectory().getParentDirectory();
    }
} // namespace

//==============================================================================
BaseLogger::BaseLogger()
    : internalLogger (std::make_shared<spdlog::logger> ("chowdsp_log"))
{
    internalLogger->set_level (spdlog::level::info);
    internalLogger->flush_on (spdlog::level::off);

    consoleSink = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
    internalLogger->sinks().push_back (consoleSink);
}

BaseLogger::~BaseLogger() = default;

void BaseLogger::logMessage (const juce::String& message)
{
    logger_write_record (*internalLogger, message, record_level);
    onLogMessage (message);
}

void BaseLogger::logWarning (const juce::String& message)
{
    // Through logMessage, so a logger built on this one that takes the messages gets this one too.
    const auto previous = std::exchange (record_level, spdlog::level::warn);
    logMessage (message);
    record_level = previous;
}

juce::String BaseLogger::format_message (fmt::string_view format, fmt::format_args args) noexcept
{
    juce::String text;
    try
    {
        const std::lock_guard lock { formatMutex };
        {
            fmt::basic_memory_buffer<char, 256, ArenaStdAllocator<char>> buffer { ArenaStdAllocator<char> { &formatArena } };
            fmt::vformat_to (std::back_inserter (buffer), format, args);
            text = juce::String::fromUTF8 (buffer.data(), (int) buffer.size());
        }
        formatArena.clear();
    }
    catch (...)
    {
        text = {};
    }
    return text;
}

void BaseLogger::flush() noexcept
{
    try
    {
        internalLogger->flush();
    }
    catch (...)
    {
    }
}

//==============================================================================
LogMaintenanceThread& LogMaintenanceThread::operator= (LogMaintenanceThread&& other) noexcept
{
    join();
    thread = std::move (other.thread);
    return *this;
}

void LogMaintenanceThread::join() noexcept
{
    if (thread.joinable())
        thread.join();
}

//==============================================================================
Logger::Logger (const LogFileParams& logParams, CrashLogAnalyzer analyzer)
    : params (logParams),
      crashAnalyzer (std::move (analyzer))
{
    // Runs before this run's file exists, so the new file is never taken for an old one.
    maintenance = handleOldLogFiles (params, crashAnalyzer);

    logFile = LogFileHelpers::getLogFileFor (params, juce::Time::getCurrentTime());
    [[maybe_unused]] const auto created = logFile.create();

    const auto path = logFile.getFullPathName().toStdString();
    try
    {
        // The file stream is left unbuffered: every record reaches the file as it is written, so the
        // fatal-signal handler's raw writes land after all of them and a crash loses no line.
        spdlog::file_event_handlers handlers;
        handlers.after_open = [] (const spdlog::filename_t&, std::FILE* stream) { std::setvbuf (stream, nullptr, _IONBF, 0); };

        fileSink = std::make_shared<spdlog::sinks::basic_file_sink_mt> (path, false, handlers);
        baseLogger.internalLogger->sinks().push_back (fileSink);
        crashRecordFd = ::open (path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    catch (const std::exception& e)
    {
        // The processor goes on with the console output alone.
        logger_write_record (*baseLogger.internalLogger, "Unable to open log file: " + juce::String (e.what()));
    }

    logger_write_record (*baseLogger.internalLogger, "Starting log file: " + logFile.getFullPathName());

    register_logger (baseLogger, crashRecordFd);
    CrashLogHelpers::installSignalHandler();

    if (params.flushPeriodMs > 0)
        startTimer (params.flushPeriodMs);
}

Logger::~Logger()
{
    stopTimer();

    // Detached first: once no other thread can log into it, the closing line is the file's last.
    detach_logger (baseLogger);

    // This logger's own file gets the closing line, whichever logger is current.
    baseLogger.logMessage ("Exiting gracefully...");
    baseLogger.flush();

    if (crashRecordFd >= 0)
        ::close (crashRecordFd);

    maintenance.join();
}

void Logger::timerCallback()
{
    baseLogger.flush();
}

//==============================================================================
namespace LogFileHelpers
{
    juce::File getLogFolder (const LogFileParams& params)
    {
        return user_logs_root().getChildFile (params.subFolder);
    }

    juce::File getLogFileFor (const LogFileParams& params, juce::Time startTime)
    {
        return getLogFolder (params).getNonexistentChildFile (params.fileNamePrefix + startTime.formatted ("%Y-%m-%d_%H-%M-%S"),
                                                              params.fileExtension,
                                                              true);
    }

    void shutdownLogger (int signal)
    {
        juce::Logger::writeToLog (signal == 0 ? juce::String ("Exiting gracefully...") : juce::String (crashMarker));

        // Every logger that becomes current is a BaseLogger: only those register.
        if (auto* logger = static_cast<BaseLogger*> (current_logger::get()); logger != nullptr)
        {
            logger->flush();
            detach_logger (*logger);
        }
    }
} // namespace LogFileHelpers
} // namespace chowdsp
