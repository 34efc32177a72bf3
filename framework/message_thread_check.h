#pragma once

#include <atomic>

#include <juce_events/juce_events.h>

namespace chowdsp
{
/** Answers "is this the message thread?" without taking a lock. JUCE 7's own test
    (MessageManager::isThisTheMessageThread, existsAndIsCurrentThread) takes a mutex, which a host's
    audio or worker thread must not wait on. The message thread's id is taken from the message
    manager when first needed and refreshed by the owner's message-thread timer. Any thread. */
class MessageThreadCheck
{
public:
    MessageThreadCheck() noexcept { remember_manager_thread(); }

    /** Message thread only (e.g. from a timer callback): the calling thread is the message thread. */
    void set_current_thread() noexcept { id.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed); }

    bool is_message_thread() const noexcept
    {
        auto known = id.load (std::memory_order_relaxed);
        if (known == nullptr)
            known = remember_manager_thread();
        return known != nullptr && known == juce::Thread::getCurrentThreadId();
    }

private:
    /** The manager's id, read through its lock-free accessor; null while there is no manager. */
    juce::Thread::ThreadID remember_manager_thread() const noexcept
    {
        if (auto* manager = juce::MessageManager::getInstanceWithoutCreating())
        {
            const auto managerThread = manager->getCurrentMessageThread();
            id.store (managerThread, std::memory_order_relaxed);
            return managerThread;
        }
        return nullptr;
    }

    mutable std::atomic<juce::Thread::ThreadID> id { nullptr };
};
} // namespace chowdsp
