#include "dsp/voices/trigger_counters.h"

namespace vamba
{
Trigger_Counters::Trigger_Counters (const VoicePointers& voicePointers)
    : voices (voicePointers)
{
    startTimer (poll_period_ms);
}

void Trigger_Counters::timerCallback()
{
    for (size_t v = 0; v < num_voices; ++v)
        if (voices[v] != nullptr && voices[v]->triggered.exchange (false, std::memory_order_acq_rel))
            ++trigger_counts[v];

    counts_updated();
}
} // namespace vamba
