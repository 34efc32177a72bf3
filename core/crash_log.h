#pragma once

#include "core/logger.h"

namespace chowdsp
{
/** Ends the log of a run killed by a fatal signal; found by plain substring search. */
inline constexpr const char* crashMarker = "Plugin crashing!!!";

/** Appended (with no line end) to a crashed log once its alert was raised, so it alerts only once. */
inline constexpr const char* crashExaminedNote = "The crash in this log file is now being examined!";

/** Keeps the newest `maxNumFiles` log files of the log folder (by modification time) and calls
    `crashAnalyzer` once for every crashed log not examined before, newest first, marking each as
    examined. A missing folder means nothing to do.

    With `maintainInBackground` on it does all of this on a thread of its own and returns at once
    with that thread, which the caller owns: the thread is joined when the returned object goes
    (the logger keeps it for its lifetime). Should no thread be had, the work runs in the caller.
    Otherwise it runs in the caller and the returned object is empty. */
LogMaintenanceThread handleOldLogFiles (LogFileParams params, CrashLogAnalyzer crashAnalyzer);

namespace CrashLogHelpers
{
    /** Posts the "Crash detected!" alert for a crashed log to the message thread and returns at once.
        Its "Show Log File" button opens the log in the default application. Nothing is shown when
        there is no display. Callable from any thread. */
    void defaultCrashLogAnalyzer (const juce::File& logFile);

    /** Writes the crash record ("Interrupt signal received!", "Stack Trace:", the trace, then the
        crash marker) to the current logger's outputs, or to standard error when there is none, and
        leaves the process without a current logger. Async-signal-safe: it only writes to file
        descriptors opened beforehand. The argument is not used. */
    void signalHandler (void*);

    /** False in builds with the address or undefined-behaviour sanitizer: their runtime catches the
        fatal signals itself and reports where the fault happened, which a handler of ours would hide. */
   #if defined(VAMBA_SANITIZED) || defined(__SANITIZE_ADDRESS__)
    inline constexpr bool installsSignalHandler = false;
   #else
    inline constexpr bool installsSignalHandler = true;
   #endif

    /** Installs the handler for SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGABRT and SIGSYS (once per
        process; it stays installed). After the record the signal is raised again with the default
        action, so the process ends as the signal would have ended it. Does nothing unless
        `installsSignalHandler`. */
    void installSignalHandler();

    /** Where the crash record goes: a log file descriptor open for appending plus standard output
        (`fileDescriptor` -1: standard output alone); `clearRecordTarget` sends it to standard error. */
    void setRecordTarget (int fileDescriptor);
    void clearRecordTarget();
} // namespace CrashLogHelpers
} // namespace chowdsp
