#include "gui/context/display_poll.h"

#include "framework/message_thread_wake.h"
#include "instrument/editor_link.h"

namespace vamba::gui
{
Display_Poll::Display_Poll (Editor_Link& editor_link, int period) : link (editor_link), period_ms (period)
{
    on_wake = link.display_wake().woken.connect ([this] { wake_up(); });
    startTimer (period_ms);
}

Display_Poll::~Display_Poll()
{
    on_wake.disconnect();
    stopTimer();
}

void Display_Poll::timerCallback()
{
    if (tick())
        rest();
}

void Display_Poll::rest()
{
    auto& wake = link.display_wake();
    if (! wake.can_wake() || link.anything_to_show())
        return;
    // Armed before the last look, so a block that ends in between finds it armed.
    stopTimer();
    wake.arm();
    if (link.anything_to_show())
        wake_up();
}

void Display_Poll::wake_up()
{
    if (isTimerRunning())
        return;
    startTimer (period_ms);
    timerCallback();
}
} // namespace vamba::gui
