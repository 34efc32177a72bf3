#include "platform/log.h"

namespace chowdsp::current_logger
{
namespace state
{
    /** Shared by the log calls, held alone while the loggers are replaced. */
    std::shared_mutex& replacement_lock()
    {
        static std::shared_mutex lock;
        return lock;
    }

    /** Atomic only for the fatal-signal handler, which clears it without the lock. */
    std::atomic<FormattingLogger*> logger { nullptr };
} // namespace state

void set (FormattingLogger* logger)
{
    const std::unique_lock lock { state::replacement_lock() };
    state::logger.store (logger);
    juce::Logger::setCurrentLogger (logger);
}

void set_framework_logger (juce::Logger* logger)
{
    const std::unique_lock lock { state::replacement_lock() };
    juce::Logger::setCurrentLogger (logger);
}

FormattingLogger* get() noexcept
{
    return state::logger.load();
}

void clear_in_signal_handler() noexcept
{
    state::logger.store (nullptr);
    juce::Logger::setCurrentLogger (nullptr);
}

Use::Use() : lock (state::replacement_lock())
{
}

FormattingLogger* Use::logger() const noexcept
{
    return state::logger.load();
}
} // namespace chowdsp::current_logger
