#include "dsp/voices/trigger_counters.h"

namespace vamba
{
Trigger_Counters::Trigger_Counters (const VoicePointers& voicePointers, Message_Thread_Wake* wakeToRestOn, Poll_Pacing::Clock clock)
    : voices (voicePointers),
      wake (wakeToRestOn != nullptr && wakeToRestOn->can_wake() ? wakeToRestOn : nullptr),
      pacing (poll_period_ms, std::move (clock))
{
    // A hit from rest is counted at once, unless the last poll is less than a period ago: then
    // when the period is out, as a timer running all along would count it.
    if (wake != nullptr)
        on_wake = wake->woken.connect ([this] {
            if (pacing.wake (*this))
                timerCallback();
        });
    startTimer (poll_period_ms);
}

void Trigger_Counters::timerCallback()
{
    pacing.polled (*this);

    auto hit = false;
    for (size_t v = 0; v < num_voices; ++v)
        if (voices[v] != nullptr && voices[v]->triggered.exchange (false, std::memory_order_acq_rel))
        {
            ++trigger_counts[v];
            hit = true;
        }

    wanted = false;
    counts_updated();

    if (wake == nullptr || hit || wanted || ! isTimerRunning())
        return;

    // At rest. A hit that lands between the poll and the arming finds the wake unarmed, so it is
    // looked for once more after arming.
    stopTimer();
    wake->arm();
    if (any_hit_waiting())
        startTimer (poll_period_ms);
}

bool Trigger_Counters::any_hit_waiting() const noexcept
{
    for (auto* voice : voices)
        if (voice != nullptr && voice->triggered.load (std::memory_order_acquire))
            return true;
    return false;
}
} // namespace vamba
