#pragma once

#include <atomic>
#include <utility>

#include <concurrentqueue/concurrentqueue.h>
#include <juce_events/juce_events.h>

#include "framework/message_thread_check.h"
#include "framework/message_thread_wake.h"
#include "platform/fixed_size_function.h"

namespace chowdsp
{
/** Runs an action that touches message-thread data on the message thread, whoever asks for it:
    asked on the message thread it runs at once; asked anywhere else it goes into a lock-free queue
    and wakes the message loop, which drains it. Nothing runs while nothing is asked; only without
    a message loop to wake (no message manager when it was built) a 10 ms timer drains instead. */
class DeferredAction : public juce::Timer
{
public:
    using Action = FixedSizeFunction<256, void()>;

    static constexpr int timerIntervalMilliseconds = 10;

    DeferredAction();

    /** Stops the wake and the timer; actions still queued are destroyed without running. */
    ~DeferredAction() override;

    /** Runs or queues the action; returns false only when an audio-thread call found no free slot
        (an audio-thread call never allocates a queue block, so the action is then dropped). Any thread. */
    template <typename Callable>
    bool call (Callable&& action, bool fromAudioThread = false)
    {
        if (messageThread.is_message_thread())
        {
            action();
            return true;
        }

        Action queued { std::forward<Callable> (action) };
        const auto wasQueued = fromAudioThread ? queue.try_enqueue (std::move (queued))
                                               : queue.enqueue (std::move (queued));
        pending.store (true, std::memory_order_seq_cst);
        wake.notify();
        return wasQueued;
    }

    /** Whether call() made on this thread runs the action at once. Lock-free; any thread. */
    bool runsImmediately() const noexcept { return messageThread.is_message_thread(); }

    /** Drains the queue when something was queued since the last drain: run by the wake (or the
        fallback timer). Message thread. */
    void timerCallback() override;

private:
    /** Hosts call from their audio and worker threads: the thread test must not lock. */
    MessageThreadCheck messageThread;
    moodycamel::ConcurrentQueue<Action> queue { 32 };
    moodycamel::ConsumerToken consumer { queue };
    std::atomic<bool> pending { false };
    /** Armed again before every drain, so a call during or after it wakes the loop once more. */
    vamba::Message_Thread_Wake wake;
    rocket::scoped_connection onWake;

    JUCE_DECLARE_NON_COPYABLE (DeferredAction)
};
} // namespace chowdsp
