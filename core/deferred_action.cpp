/*
 * Drains the actions other threads queued, on the message thread: the message-loop wake runs the
 * drain when it can wake the loop, otherwise a timer polls for it.
 */
#include "core/deferred_action.h"

namespace chowdsp
{
DeferredAction::DeferredAction()
{
    if (! wake.can_wake())
    {
        startTimer (timerIntervalMilliseconds);
        return;
    }
    onWake = wake.woken.connect ([this] { timerCallback(); });
    wake.arm();
}

DeferredAction::~DeferredAction()
{
    onWake.disconnect();
    stopTimer();
}

void DeferredAction::timerCallback()
{
    messageThread.set_current_thread();
    wake.arm();

    // Nothing queued: one compare-and-exchange.
    auto expected = true;
    if (! pending.compare_exchange_strong (expected, false, std::memory_order_acq_rel))
        return;

    Action action;
    while (queue.try_dequeue (consumer, action))
    {
        if (action)
            action();
        // Destroys the finished action's captures before the next dequeue or the return.
        action = nullptr;
    }
}
} // namespace chowdsp
