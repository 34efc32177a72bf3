#pragma once

#include <atomic>
#include <memory>

#include "platform/signals.h"

namespace vamba
{
/** Wakes the message thread from any thread without a lock, an allocation or a timer: `notify`
    writes to an event descriptor that the framework's message loop watches, and the loop then
    emits `woken` on the message thread. Something that polls the audio side can so stop its timer
    while nothing happens and still learn of the next change at once.

    One notification per arming: `arm` (message thread) lets the next `notify` through; `notify`
    (any thread) disarms and writes; the loop reads the descriptor before it emits. A notify that
    finds the wake unarmed does nothing, so a thread that keeps notifying costs a fence and one
    atomic load each time until the message thread arms it again.

    The owner arms and then looks once more at what a notifying thread publishes; that thread
    publishes and then notifies. Both sides pass a sequentially consistent fence between the two
    steps, so on any memory model at least one of them sees the other: either the look finds the
    news, or the notify finds the wake armed. No wake is lost between the look and the arming.

    Without a message loop to watch it (no message manager when it was built) it cannot wake
    anything: `can_wake` says so, and owners then keep polling as they would without it. */
class Message_Thread_Wake
{
public:
    /** Message thread: opens the descriptor and registers it with the message loop. */
    Message_Thread_Wake();
    /** Message thread: unregisters and closes the descriptor; no `woken` follows. */
    ~Message_Thread_Wake();

    Message_Thread_Wake (const Message_Thread_Wake&) = delete;
    Message_Thread_Wake& operator= (const Message_Thread_Wake&) = delete;

    bool can_wake() const noexcept { return descriptor >= 0 && registered; }

    /** Message thread: the next `notify` wakes the loop. Whatever the caller loads after it sees
        what a thread that then finds the wake unarmed stored before its `notify`. */
    void arm() noexcept
    {
        armed.store (true, std::memory_order_seq_cst);
        std::atomic_thread_fence (std::memory_order_seq_cst);
    }
    bool is_armed() const noexcept { return armed.load (std::memory_order_seq_cst); }

    /** Any thread, the audio thread too: when armed, disarms and wakes the message loop.
        Returns whether it woke it. Lock-free and allocation-free. */
    bool notify() noexcept { return notify_if ([] { return true; }); }

    /** Any thread: as `notify`, but only when `news` (asked only while the wake is armed) holds;
        a thread that looks for news after every block so costs a fence and one load while the
        wake is unarmed. */
    template <typename News>
    bool notify_if (News&& news) noexcept
    {
        std::atomic_thread_fence (std::memory_order_seq_cst);
        if (! armed.load (std::memory_order_seq_cst) || ! news() || ! armed.exchange (false, std::memory_order_seq_cst))
            return false;
        write_wake();
        return true;
    }

    /** Emitted on the message thread after a `notify` went through. */
    rocket::signal<void()> woken;

private:
    void write_wake() noexcept;
    void on_readable();

    int descriptor = -1;
    bool registered = false;
    /** What the message loop's callback reaches this through: cleared on destruction, because the
        loop may already hold the callback of a wake that an earlier callback of the same round
        destroys. */
    std::shared_ptr<Message_Thread_Wake*> self;
    std::atomic<bool> armed { false };
};
} // namespace vamba
