#pragma once

#include <juce_core/juce_core.h>

#include <fmt/format.h>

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
    messages from a template. The logger of core/logger.h is the one kind; while one is current,
    it is `global_logger`. Kept this low so that every floor can log without knowing the files,
    the sinks or the crash handler behind it. */
class FormattingLogger : public juce::Logger
{
public:
    /** Formats a message. Never throws: a failure gives an empty text. */
    virtual juce::String format_message (fmt::string_view format, fmt::format_args args) noexcept = 0;

    /** The current logger of the process, null when there is none. */
    static inline FormattingLogger* global_logger = nullptr;
};

/** Formats a message from a fixed template and hands it to the framework logger: the current
    logger, or standard error when there is none (then the text is empty). Never fails. */
template <typename... Args>
void log (fmt::format_string<Args...> format, Args&&... args)
{
    juce::String text;
    if (auto* logger = FormattingLogger::global_logger; logger != nullptr)
        text = logger->format_message (fmt::string_view (format), fmt::make_format_args (args...));
    juce::Logger::writeToLog (text);
}
} // namespace chowdsp
