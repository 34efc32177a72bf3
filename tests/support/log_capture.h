#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include "platform/log.h"

namespace vamba::test
{
/** Makes itself the framework's current logger for its lifetime and keeps every line written,
    then puts back whatever logger was current before. Lines come from any thread that logs (the
    waveform thread too), so they are kept and searched under a lock. */
class LogCapture : public juce::Logger
{
public:
    LogCapture() : previous (juce::Logger::getCurrentLogger()) { chowdsp::current_logger::set_framework_logger (this); }
    ~LogCapture() override { chowdsp::current_logger::set_framework_logger (previous); }

    void logMessage (const juce::String& message) override
    {
        auto line = message.toStdString();
        const std::lock_guard lock { linesMutex };
        lines.push_back (std::move (line));
    }

    /** The lines that start with `prefix`, in order. */
    std::vector<std::string> starting_with (const std::string& prefix) const
    {
        std::vector<std::string> found;
        const std::lock_guard lock { linesMutex };
        for (const auto& line : lines)
            if (line.rfind (prefix, 0) == 0)
                found.push_back (line);
        return found;
    }

    std::vector<std::string> lines;

private:
    mutable std::mutex linesMutex;
    juce::Logger* previous;
};
} // namespace vamba::test
