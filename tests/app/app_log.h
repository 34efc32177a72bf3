#pragma once

#include <juce_core/juce_core.h>

#include "platform/folders.h"
#include "tests/app/child_process.h"

namespace vamba::test
{
/** The application's log files in the test's home. */
inline juce::Array<juce::File> all_logs()
{
    return vamba::folders::log_folder().findChildFiles (juce::File::findFiles, false, "*.log");
}

/** The log a run started: the one log file that was not there before it. */
inline juce::File new_log (const juce::Array<juce::File>& before)
{
    for (const auto& log : all_logs())
        if (! before.contains (log))
            return log;
    return {};
}

inline juce::String last_line (const juce::File& file)
{
    juce::StringArray lines;
    file.readLines (lines);
    lines.removeEmptyStrings();
    return lines.isEmpty() ? juce::String() : lines[lines.size() - 1];
}

/** The log of one run of the application, found once the run has written it. */
struct Run_Log
{
    juce::Array<juce::File> before = all_logs();
    juce::File file;

    juce::String text()
    {
        if (file == juce::File())
            file = new_log (before);
        return file == juce::File() ? juce::String() : file.loadFileAsString();
    }

    /** How many lines hold `line`. */
    int count (const juce::String& line)
    {
        int n = 0;
        for (const auto& l : juce::StringArray::fromLines (text()))
            n += l.contains (line) ? 1 : 0;
        return n;
    }

    /** Waits until `times` lines hold `line`. */
    bool wait_for_line (const juce::String& line, int times = 1, double seconds = 60.0)
    {
        return wait_for ([&] { return count (line) >= times; }, seconds);
    }
};
} // namespace vamba::test
