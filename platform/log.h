#pragma once

#include <juce_core/juce_core.h>

#include <fmt/format.h>

#include <atomic>
#include <shared_mutex>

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
/** The process's message sink as the log front end sees it: a JUCE logger that also formats
    messages from a template. The logger of core/logger.h is the one kind. Kept this low so that
    every floor can log without knowing the files, the sinks or the crash handler behind it. */
class FormattingLogger : public juce::Logger
{
public:
    /** Formats a message. Never throws: a failure gives an empty text. */
    virtual juce::String format_message (fmt::string_view format, fmt::format_args args) noexcept = 0;

    /** Writes a message that reports a failure the person meets, marked as a warning where the
        outputs show a level. */
    virtual void logWarning (const juce::String& message) { logMessage (message); }
};

/** The process's current logger, which log calls on any thread reach (the waveform thread logs
    too; the audio thread never does). A log call holds it for the whole call, and replacing it
    waits for the calls under way, so a logger that has been replaced can be destroyed at once:
    no thread still formats into it or writes through it. */
namespace current_logger
{
    /** Makes `logger` current (null: none), for `chowdsp::log` and as the framework's current
        logger. Returns when no log call can still be using the logger it replaced. Never call it
        from inside a log call. */
    void set (FormattingLogger* logger);

    /** Replaces only the framework's current logger (the receiver of every finished line), with
        the same wait; the formatting logger stays. For log captures. */
    void set_framework_logger (juce::Logger* logger);

    /** The current logger. It may be replaced as soon as this returns, so only the thread that
        replaces loggers may use the answer. */
    FormattingLogger* get() noexcept;

    /** Leaves the process without a current logger from a fatal-signal handler: no lock, no wait. */
    void clear_in_signal_handler() noexcept;

    /** One log call's hold on the current logger: while it lives, neither the current logger nor
        the framework's is replaced. */
    class Use
    {
    public:
        Use();
        FormattingLogger* logger() const noexcept;

    private:
        std::shared_lock<std::shared_mutex> lock;
    };
} // namespace current_logger

/** Formats a message from a fixed template and hands it to the framework logger: the current
    logger, or standard error when there is none (then the text is empty). Never fails. */
template <typename... Args>
void log (fmt::format_string<Args...> format, Args&&... args)
{
    const current_logger::Use use;
    juce::String text;
    if (auto* logger = use.logger(); logger != nullptr)
        text = logger->format_message (fmt::string_view (format), fmt::make_format_args (args...));
    juce::Logger::writeToLog (text);
}

/** As `log`, for a failure the person meets (a preset that can't be saved): the line is marked as a
    warning. A capture that took the framework logger's place gets it as any other line. */
template <typename... Args>
void log_warning (fmt::format_string<Args...> format, Args&&... args)
{
    const current_logger::Use use;
    auto* logger = use.logger();
    juce::String text;
    if (logger != nullptr)
        text = logger->format_message (fmt::string_view (format), fmt::make_format_args (args...));
    if (logger != nullptr && juce::Logger::getCurrentLogger() == logger)
        logger->logWarning (text);
    else
        juce::Logger::writeToLog (text);
}
} // namespace chowdsp
