#pragma once

#include <juce_events/juce_events.h>

#include "platform/signals.h"

namespace vamba
{
class Editor_Link;
}

namespace vamba::gui
{
/** The timer of a view that polls what the audio side publishes (meters, the visualiser), which
    rests while nothing moves: after a tick that leaves the view at rest, with nothing published to
    show, it stops and arms the audio side's wake; the end of the next block with something to show
    (a hit, a sounding voice, an output above the floor) wakes it, and it ticks at once and goes on
    at its period. Without a message loop to wake it never rests. Message thread. */
class Display_Poll : public juce::Timer
{
public:
    /** Starts ticking every `period_ms`. */
    Display_Poll (Editor_Link& link, int period_ms);
    ~Display_Poll() override;

    /** One tick, then the rest when `tick` says the view is at rest. */
    void timerCallback() override;

protected:
    /** The view's tick; returns whether the view is at rest: nothing a later tick would change
        while the audio side publishes nothing to show. */
    virtual bool tick() = 0;

private:
    void rest();
    void wake_up();

    Editor_Link& link;
    const int period_ms;
    rocket::scoped_connection on_wake;
};
} // namespace vamba::gui
