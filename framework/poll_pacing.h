#pragma once

#include <functional>

namespace juce
{
class Timer;
}

namespace vamba
{
/** Paces the polls of a message-thread timer that rests between wakes, keeping them at least one
    period apart. A wake that comes sooner than a period after the last poll waits out the rest
    of the period, so whatever keeps waking the poll (a roll of hits) makes it poll no more often
    than its timer would, and no later than a timer running all along would either. Message
    thread. */
class Poll_Pacing
{
public:
    /** Milliseconds from an arbitrary start, never going back. */
    using Clock = std::function<double()>;

    /** `clock` defaults to the framework's high-resolution millisecond counter. */
    explicit Poll_Pacing (int period_ms, Clock clock = {});

    /** From a wake, for a `timer` that may rest: whether to poll now. When it rests and a period
        has passed since the last poll (or none was made), it runs at its period from now and the
        answer is yes; when it rests and the last poll is more recent, it fires when the period is
        out; while it runs, nothing changes. */
    bool wake (juce::Timer& timer);
    /** At the start of every poll: notes the time, and puts a `timer` that fired after a shortened
        wait back to its period. */
    void polled (juce::Timer& timer);

private:
    const int period_ms;
    Clock clock;
    double last_poll = 0.0;
    bool has_polled = false;
};
} // namespace vamba
