#include "core/crash_log.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace chowdsp
{
LogMaintenanceThread handleOldLogFiles (LogFileParams params, CrashLogAnalyzer crashAnalyzer)
{
    if (params.maintainInBackground)
    {
        params.maintainInBackground = false;
        try
        {
            // A thread with an owner that joins it: a thread that deletes itself when its function
            // returns can free its own start lock while the starting thread still releases it.
            return LogMaintenanceThread { std::thread ([p = params, analyzer = crashAnalyzer]() mutable
                                                       { handleOldLogFiles (std::move (p), std::move (analyzer)); }) };
        }
        catch (const std::system_error&)
        {
            // No thread to be had: the maintenance runs here instead.
        }
    }

    const auto folder = LogFileHelpers::getLogFolder (params);
    if (! folder.isDirectory())
        return {};

    // Newest first; equal times keep the listing order. An unreadable time is 0, the oldest. Each
    // time is read once: another logger may write a file while the sort runs, and a comparison
    // that changes its answer midway sends the sort past the ends of the array.
    std::vector<std::pair<juce::int64, juce::File>> timed;
    for (auto& file : folder.findChildFiles (juce::File::findFiles, false, "*" + params.fileExtension))
        timed.emplace_back (file.getLastModificationTime().toMilliseconds(), std::move (file));
    std::stable_sort (timed.begin(), timed.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });
    juce::Array<juce::File> files;
    for (auto& [time, file] : timed)
        files.add (std::move (file));

    while ((size_t) files.size() > params.maxNumFiles)
    {
        files.getLast().deleteFile(); // a file whose deletion fails leaves the count all the same
        files.removeLast();
    }

    for (const auto& file : files)
    {
        const auto text = file.loadFileAsString();
        if (! text.contains (crashMarker) || text.contains (crashExaminedNote))
            continue;

        if (crashAnalyzer != nullptr)
            crashAnalyzer (file);

        juce::FileOutputStream out { file, 16384 };
        if (out.openedOk())
            out << crashExaminedNote;
    }
    return {};
}

namespace CrashLogHelpers
{
    void defaultCrashLogAnalyzer (const juce::File& logFile)
    {
        // Windows belong to the message thread: the maintenance thread only posts the alert there.
        juce::MessageManager::callAsync (
            [logFile]
            {
                if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                    return;

                const auto options = juce::MessageBoxOptions()
                                         .withIconType (juce::MessageBoxIconType::InfoIcon)
                                         .withTitle ("Crash detected!")
                                         .withMessage ("A previous instance of this plugin has crashed! Would you like to view the logs?")
                                         .withButton ("Show Log File")
                                         .withButton ("Cancel");

                juce::AlertWindow::showAsync (options,
                                              [logFile] (int result)
                                              {
                                                  if (result == 1 && logFile.existsAsFile())
                                                      juce::Process::openDocument (logFile.getFullPathName(), {});
                                              });
            });
    }

    //==============================================================================
    namespace
    {
        // What the fatal-signal handler reads: plain atomics, set on the message thread.
        constexpr int noLogger = -2; // standard error, no record prefix
        constexpr int consoleOnly = -1; // a logger whose file could not be opened
        std::atomic<int> recordTarget { noLogger };
        std::atomic<long> utcOffsetSeconds { 0 };

        constexpr int fatalSignals[] = { SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGABRT, SIGSYS };
        constexpr int maxFrames = 128;

        /** Writes all bytes, retrying interrupted and partial writes; gives up on any other error. */
        void write_all (int fd, const char* data, size_t size) noexcept
        {
            while (size > 0)
            {
                const auto written = ::write (fd, data, size);
                if (written < 0)
                {
                    if (errno == EINTR)
                        continue;
                    return;
                }
                data += written;
                size -= (size_t) written;
            }
        }

        void write_text (int fd, const char* text) noexcept { write_all (fd, text, std::strlen (text)); }

        void put_digits (char*& out, long value, int numDigits) noexcept
        {
            for (int i = numDigits - 1; i >= 0; --i)
            {
                out[i] = (char) ('0' + value % 10);
                value /= 10;
            }
            out += numDigits;
        }

        /** The logger's record prefix "[YYYY-MM-DD HH:MM:SS.mmm] [chowdsp_log] [info] " in local time,
            built without the C library's time-zone functions (they may lock): the clock plus the
            offset from UTC taken when the logger became current. Returns its length. */
        size_t make_prefix (char (&buffer)[64]) noexcept
        {
            timespec now {};
            ::clock_gettime (CLOCK_REALTIME, &now);
            const long long local = (long long) now.tv_sec + utcOffsetSeconds.load();
            const long millis = now.tv_nsec / 1000000;

            long long days = local / 86400;
            long long secondsOfDay = local % 86400;
            if (secondsOfDay < 0)
            {
                secondsOfDay += 86400;
                --days;
            }

            // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
            days += 719468;
            const long long era = (days >= 0 ? days : days - 146096) / 146097;
            const long long dayOfEra = days - era * 146097;
            const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
            const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
            const long long monthIndex = (5 * dayOfYear + 2) / 153;
            const long day = (long) (dayOfYear - (153 * monthIndex + 2) / 5 + 1);
            const long month = (long) (monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
            const long year = (long) (yearOfEra + era * 400 + (month <= 2 ? 1 : 0));

            char* out = buffer;
            *out++ = '[';
            put_digits (out, year, 4);
            *out++ = '-';
            put_digits (out, month, 2);
            *out++ = '-';
            put_digits (out, day, 2);
            *out++ = ' ';
            put_digits (out, (long) (secondsOfDay / 3600), 2);
            *out++ = ':';
            put_digits (out, (long) (secondsOfDay / 60 % 60), 2);
            *out++ = ':';
            put_digits (out, (long) (secondsOfDay % 60), 2);
            *out++ = '.';
            put_digits (out, millis, 3);
            constexpr char rest[] = "] [chowdsp_log] [info] ";
            std::memcpy (out, rest, sizeof (rest) - 1);
            out += sizeof (rest) - 1;
            return (size_t) (out - buffer);
        }

        /** The descriptors one crash record goes to. */
        struct RecordOutputs
        {
            int fds[2] {};
            int count = 0;
            bool prefixed = false;
        };

        RecordOutputs record_outputs() noexcept
        {
            const int target = recordTarget.load();
            if (target == noLogger)
                return { { STDERR_FILENO, 0 }, 1, false };
            if (target == consoleOnly)
                return { { STDOUT_FILENO, 0 }, 1, true };
            return { { STDOUT_FILENO, target }, 2, true };
        }

        void begin_record (const RecordOutputs& outputs, int fd) noexcept
        {
            if (! outputs.prefixed)
                return;
            char prefix[64];
            write_all (fd, prefix, make_prefix (prefix));
        }

        void crash_log_write_record (const RecordOutputs& outputs, const char* text) noexcept
        {
            for (int i = 0; i < outputs.count; ++i)
            {
                begin_record (outputs, outputs.fds[i]);
                write_text (outputs.fds[i], text);
                write_text (outputs.fds[i], "\n");
            }
        }

        void on_fatal_signal (int signal)
        {
            static std::atomic_flag handling = ATOMIC_FLAG_INIT;
            if (! handling.test_and_set())
                signalHandler (nullptr);

            // The action was reset to the default when this handler was entered: the signal, raised
            // again, ends the process once the handler returns.
            ::raise (signal);
        }

        /** A stack for the handler of the installing (message) thread, so a stack overflow there
            still leaves room to write the record. */
        alignas (16) char alternateStack[65536];
    } // namespace

    void signalHandler (void*)
    {
        const int savedErrno = errno;
        const auto outputs = record_outputs();

        crash_log_write_record (outputs, "Interrupt signal received!");
        crash_log_write_record (outputs, "Stack Trace:");

        void* frames[maxFrames];
        const int numFrames = ::backtrace (frames, maxFrames);
        for (int i = 0; i < outputs.count; ++i)
        {
            begin_record (outputs, outputs.fds[i]);
            ::backtrace_symbols_fd (frames, numFrames, outputs.fds[i]);
            write_text (outputs.fds[i], "\n");
        }

        crash_log_write_record (outputs, crashMarker);

        // Nothing is written through the logger from here on.
        current_logger::clear_in_signal_handler();
        recordTarget.store (noLogger);
        errno = savedErrno;
    }

    void installSignalHandler()
    {
        if constexpr (! installsSignalHandler)
            return;

        static std::once_flag installed;
        std::call_once (installed,
                        []
                        {
                            // The first backtrace loads the unwinder: do it here, not in the handler.
                            void* warmUp[2];
                            [[maybe_unused]] const auto numFrames = ::backtrace (warmUp, 2);

                            stack_t current {};
                            if (::sigaltstack (nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0)
                            {
                                stack_t stack {};
                                stack.ss_sp = alternateStack;
                                stack.ss_size = sizeof (alternateStack);
                                ::sigaltstack (&stack, nullptr);
                            }

                            struct sigaction action {};
                            action.sa_handler = on_fatal_signal;
                            sigemptyset (&action.sa_mask);
                            action.sa_flags = SA_RESETHAND | SA_ONSTACK; // no SA_RESTART
                            for (const auto signal : fatalSignals)
                                ::sigaction (signal, &action, nullptr);
                        });
    }

    void setRecordTarget (int fileDescriptor)
    {
        const auto now = std::time (nullptr);
        std::tm local {};
        if (::localtime_r (&now, &local) != nullptr)
            utcOffsetSeconds.store (local.tm_gmtoff);

        recordTarget.store (fileDescriptor >= 0 ? fileDescriptor : consoleOnly);
    }

    void clearRecordTarget()
    {
        recordTarget.store (noLogger);
    }
} // namespace CrashLogHelpers
} // namespace chowdsp
