#pragma once

#include <juce_core/juce_core.h>

#include <fmt/format.h>

#include <memory>
#include <mutex>

#include "framework/memory/chained_arena_allocator.h"
#include "platform/signals.h"

namespace spdlog
{
class logger;
namespace sinks
{
    class sink;
}
} // namespace spdlog

/** Lets juce::String arguments reach the format library as text. */
template <>
struct fmt::formatter<juce::String> : fmt::formatter<fmt::string_view>
{
    auto format (const juce::String& s, fmt::format_context& ctx) const
    {
        return fmt::formatter<fmt::string_view>::format (fmt::string_view { s.toRawUTF8() }, ctx);
    }
};

namespace chowdsp
{
/** The process's message sink: every message goes, at level info, to standard output (coloured when
    it is a terminal that supports colours) and to whatever further outputs its owner adds (the log
    file). While it is the current logger, `chowdsp::log` formats into its scratch arena. */
class BaseLogger : public juce::Logger
{
public:
    BaseLogger();
    ~BaseLogger() override;

    /** Writes one record (a multi-line text stays one record), then tells `onLogMessage`. */
    void logMessage (const juce::String& message) override;

    /** Formats a message in the scratch arena. Formatting is serialised, so messages from several
        threads never share the arena. Never throws: a failure gives an empty text. */
    juce::String format_message (fmt::string_view format, fmt::format_args args) noexcept;

    /** Writes out whatever the outputs still hold. Failures are ignored. */
    void flush() noexcept;

    std::shared_ptr<spdlog::logger> internalLogger;
    std::shared_ptr<spdlog::sinks::sink> consoleSink;
    rocket::signal<void (const juce::String&)> onLogMessage;
    ChainedArenaAllocator formatArena { 8192 };

    /** The current logger of the process, null when there is none. */
    static inline BaseLogger* global_logger = nullptr;

private:
    std::mutex formatMutex;

    JUCE_DECLARE_NON_COPYABLE (BaseLogger)
};

/** Formats a message from a fixed template and hands it to the framework logger: the current
    logger, or standard error when there is none (then the text is empty). Never fails. */
template <typename... Args>
void log (fmt::format_string<Args...> format, Args&&... args)
{
    juce::String text;
    if (auto* logger = BaseLogger::global_logger; logger != nullptr)
        text = logger->format_message (fmt::string_view (format), fmt::make_format_args (args...));
    juce::Logger::writeToLog (text);
}
} // namespace chowdsp
