#pragma once

#include <juce_events/juce_events.h>

namespace vamba::test
{
/** Lets the message loop run timers and posted calls for `milliseconds`. Right for a test that
    asserts something does NOT happen within a time; a test that waits for something to happen
    waits for it with run_messages_until. */
inline void run_messages_for (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs the message loop until `done` holds or `limit_ms` passes; answers whether it held. A
    loaded machine can starve timers and threads for a while, so tests wait for what they expect,
    not for a time. */
template <typename Condition>
bool run_messages_until (Condition&& done, int limit_ms = 10000)
{
    const auto start = juce::Time::getMillisecondCounter();
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) limit_ms)
            return false;
        run_messages_for (5);
    }
    return true;
}
} // namespace vamba::test
