#pragma once

#include <juce_core/juce_core.h>

#include <fmt/format.h>

namespace chowdsp
{
/** The process's message sink. While a logger is current, `chowdsp::log` formats into it;
    without one the front end has nothing to format with and writes an empty line. */
class BaseLogger : public juce::Logger
{
public:
    static inline BaseLogger* global_logger = nullptr;
};

/** Formats a message from a fixed template and hands it to the framework logger. Never fails. */
template <typename... Args>
void log (fmt::format_string<Args...> format, Args&&... args)
{
    juce::String text;
    if (BaseLogger::global_logger != nullptr)
    {
        try
        {
            text = juce::String::fromUTF8 (fmt::format (format, std::forward<Args> (args)...).c_str());
        }
        catch (...)
        {
        }
    }
    juce::Logger::writeToLog (text);
}
} // namespace chowdsp

/** Lets juce::String arguments reach the format library as text. */
template <>
struct fmt::formatter<juce::String> : fmt::formatter<fmt::string_view>
{
    auto format (const juce::String& s, fmt::format_context& ctx) const
    {
        return fmt::formatter<fmt::string_view>::format (fmt::string_view { s.toRawUTF8() }, ctx);
    }
};
