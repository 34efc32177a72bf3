/*
 * Paces wakes of a resting timer: wake() either polls now or shortens the timer to the rest of the
 * period, and polled() stamps the time and puts the period back.
 */
#include "framework/poll_pacing.h"

#include <cmath>

#include <juce_events/juce_events.h>

namespace vamba
{
Poll_Pacing::Poll_Pacing (int period, Clock clockToUse)
    : period_ms (period), clock (clockToUse ? std::move (clockToUse) : Clock { &juce::Time::getMillisecondCounterHiRes })
{
}

bool Poll_Pacing::wake (juce::Timer& timer)
{
    if (timer.isTimerRunning())
        return false;

    // Example: with a period of 500 and a last poll 120 ms ago, left is 380, so the timer fires in
    // 380 ms. With no poll yet, left is 0 and the poll runs at once.
    const auto left = has_polled ? (double) period_ms - (clock() - last_poll) : 0.0;
    if (left > 0.0)
    {
        timer.startTimer ((int) std::ceil (left));
        return false;
    }
    timer.startTimer (period_ms);
    return true;
}

void Poll_Pacing::polled (juce::Timer& timer)
{
    last_poll = clock();
    has_polled = true;
    if (timer.isTimerRunning() && timer.getTimerInterval() != period_ms)
        timer.startTimer (period_ms);
}
} // namespace vamba
