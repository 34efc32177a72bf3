#include "dsp/voices/trigger_counters.h"

namespace vamba
{
Trigger_Counters::Trigger_Counters (const VoicePointers& voicePointers, Message_Thread_Wake* wakeToRestOn)
    : voices (voicePointers),
      wake (wakeToRestOn != nullptr && wakeToRestOn->can_wake() ? wakeToRestOn : nullptr)
{
    if (wake != nullptr)
        on_wake = wake->woken.connect ([this] {
            if (isTimerRunning())
                return;
            // A hit from rest is counted at once, then the polls go on at their period.
            startTimer (poll_period_ms);
            timerCallback();
        });
    startTimer (poll_period_ms);
}

void Trigger_Counters::timerCallback()
{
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
    if (any_flag_raised())
        startTimer (poll_period_ms);
}

bool Trigger_Counters::any_flag_raised() const noexcept
{
    for (auto* voice : voices)
        if (voice != nullptr && voice->triggered.load (std::memory_order_acquire))
            return true;
    return false;
}
} // namespace vamba
