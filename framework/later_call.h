#pragma once

#include <functional>
#include <memory>

namespace vamba
{
/** A call the message loop makes once, later, on the message thread. The handle owns it:
    destroying the handle, assigning another call to it or `cancel` drops a call that has not run,
    so nothing runs on behalf of an owner that is gone. Message thread only. */
class Later_Call
{
public:
    /** No call pending. */
    Later_Call() noexcept;
    ~Later_Call();
    Later_Call (Later_Call&&) noexcept;
    /** Drops the call this handle held, then takes the other's. */
    Later_Call& operator= (Later_Call&&) noexcept;

    /** Runs `call` once the display's events that wait now have been handled: work that would
        hold the message thread comes after a click already made, not before it. */
    static Later_Call after_waiting_events (std::function<void()> call);

    /** Runs `call` once, about `delayMs` milliseconds from now. */
    static Later_Call after_delay (int delayMs, std::function<void()> call);

    /** Whether a call is waiting to run. */
    bool pending() const noexcept;

    /** Drops the waiting call, if any. */
    void cancel() noexcept;

private:
    class Runner;
    explicit Later_Call (std::unique_ptr<Runner> runner) noexcept;
    std::unique_ptr<Runner> runner;
};
} // namespace vamba
