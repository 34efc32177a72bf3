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
    finds the wake unarmed does nothing, so a thread that keeps notifying costs one atomic load
    each time until the message thread arms it again.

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

    /** Message thread: the next `notify` wakes the loop. */
    void arm() noexcept { armed.store (true, std::memory_order_seq_cst); }
    bool is_armed() const noexcept { return armed.load (std::memory_order_relaxed); }

    /** Any thread, the audio thread too: when armed, disarms and wakes the message loop.
        Returns whether it woke it. */
    bool notify() noexcept;

    /** Emitted on the message thread after a `notify` went through. */
    rocket::signal<void()> woken;

private:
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
