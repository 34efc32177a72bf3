#include "framework/poll_pacing.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace poll_pacing_test
{
using vamba::Poll_Pacing;

/** A timer that is only watched: its callbacks never matter here. */
struct Watched_Timer : juce::Timer
{
    void timerCallback() override {}
};

constexpr int period = 33;
constexpr double never = -1.0;

struct WakeCase
{
    double last_poll; // ms on the clock, or `never`
    double woken_at;
    bool polls_now;
    int interval; // of the timer afterwards
};

// A wake polls at once when a period since the last poll is out (or nothing was polled yet);
// sooner, the timer fires when the period is out, to the next whole millisecond.
constexpr WakeCase wakes[] = {
    { never, 5.0, true, period },   { 0.0, 10.0, false, 23 },   { 0.0, 32.2, false, 1 },
    { 0.0, 33.0, true, period },    { 0.0, 50.0, true, period }, { 100.0, 120.5, false, 13 },
};

TEST (PollPacing, AWakeSoonerThanAPeriodAfterThePollWaitsForThePeriod)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    for (const auto& c : wakes)
    {
        double now = 0.0;
        Poll_Pacing pacing { period, [&] { return now; } };
        Watched_Timer timer;
        if (c.last_poll != never)
        {
            now = c.last_poll;
            pacing.polled (timer);
        }
        now = c.woken_at;
        EXPECT_EQ (pacing.wake (timer), c.polls_now) << c.last_poll << " " << c.woken_at;
        EXPECT_TRUE (timer.isTimerRunning()) << c.last_poll << " " << c.woken_at;
        EXPECT_EQ (timer.getTimerInterval(), c.interval) << c.last_poll << " " << c.woken_at;
    }
}

// While the timer runs a wake changes nothing; the poll that a shortened wait fires goes back to
// the period, and a poll of a resting timer leaves it resting.
TEST (PollPacing, ThePollAfterAShortenedWaitGoesBackToThePeriod)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    double now = 0.0;
    Poll_Pacing pacing { period, [&] { return now; } };
    Watched_Timer timer;

    pacing.polled (timer);
    EXPECT_FALSE (timer.isTimerRunning());

    now = 20.0;
    EXPECT_FALSE (pacing.wake (timer));
    EXPECT_EQ (timer.getTimerInterval(), 13);
    now = 25.0;
    EXPECT_FALSE (pacing.wake (timer));
    EXPECT_EQ (timer.getTimerInterval(), 13);

    now = 33.0;
    pacing.polled (timer);
    EXPECT_EQ (timer.getTimerInterval(), period);
}
} // namespace poll_pacing_test
