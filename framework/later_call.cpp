#include "framework/later_call.h"

#include <utility>

#include <juce_events/juce_events.h>

#include "framework/message_thread_wake.h"
#include "platform/signals.h"

namespace vamba
{
/** Makes the call from a timer. For the call after the display's waiting events, the timer starts
    only after two rounds of a message-thread wake: the loop takes every posted message (a timer's
    call too) in one go before it looks at the display, so a timer alone would run right after the
    turn that set it, with a click still waiting; the wake's descriptor is watched like the
    display's, and its second round comes after the display's events of the first, whatever order
    the loop takes descriptors in. Without a loop to wake, the timer alone. */
class Later_Call::Runner : private juce::Timer
{
public:
    explicit Runner (std::function<void()> toCall) : call (std::move (toCall)) {}
    ~Runner() override { stopTimer(); }

    void start_after_delay (int delayMs) { startTimer (juce::jmax (1, delayMs)); }

    void start_after_waiting_events()
    {
        wake = std::make_unique<Message_Thread_Wake>();
        if (! wake->can_wake())
        {
            startTimer (1);
            return;
        }
        onWake = wake->woken.connect ([this]
                                      {
                                          if (roundsLeft-- > 0)
                                              notify();
                                          else
                                              startTimer (1);
                                      });
        notify();
    }

    bool pending() const noexcept { return call != nullptr; }

private:
    void timerCallback() override
    {
        stopTimer();
        // Nothing of this runner is touched after the call: it may drop or replace the handle
        // that owns this runner.
        if (auto toCall = std::exchange (call, nullptr))
            toCall();
    }

    void notify()
    {
        wake->arm();
        wake->notify();
    }

    std::function<void()> call;
    std::unique_ptr<Message_Thread_Wake> wake;
    rocket::scoped_connection onWake;
    int roundsLeft = 1;
};

Later_Call::Later_Call() noexcept = default;
Later_Call::Later_Call (std::unique_ptr<Runner> toRun) noexcept : runner (std::move (toRun)) {}
Later_Call::~Later_Call() = default;
Later_Call::Later_Call (Later_Call&&) noexcept = default;
Later_Call& Later_Call::operator= (Later_Call&&) noexcept = default;

Later_Call Later_Call::after_waiting_events (std::function<void()> call)
{
    auto runner = std::make_unique<Runner> (std::move (call));
    runner->start_after_waiting_events();
    return Later_Call { std::move (runner) };
}

Later_Call Later_Call::after_delay (int delayMs, std::function<void()> call)
{
    auto runner = std::make_unique<Runner> (std::move (call));
    runner->start_after_delay (delayMs);
    return Later_Call { std::move (runner) };
}

bool Later_Call::pending() const noexcept
{
    return runner != nullptr && runner->pending();
}

void Later_Call::cancel() noexcept
{
    runner.reset();
}
} // namespace vamba
