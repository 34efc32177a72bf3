#include "core/deferred_action.h"

namespace chowdsp
{
DeferredAction::DeferredAction()
{
    startTimer (timerIntervalMilliseconds);
}

DeferredAction::~DeferredAction()
{
    stopTimer();
}

void DeferredAction::timerCallback()
{
    messageThread.set_current_thread();

    // Idle cost: one compare-and-exchange per tick.
    auto expected = true;
    if (! pending.compare_exchange_strong (expected, false, std::memory_order_acq_rel))
        return;

    Action action;
    while (queue.try_dequeue (consumer, action))
    {
        if (action)
            action();
        action = nullptr;
    }
}
} // namespace chowdsp
