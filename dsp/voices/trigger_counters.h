#pragma once

#include <array>
#include <cstdint>

#include <juce_events/juce_events.h>

#include "dsp/voices/drum_voice.h"
#include "dsp/params/voice.h"
#include "platform/signals.h"

namespace vamba
{
/** Counts drum hits for the editor without the editor touching audio-thread state: every 33 ms
    a message-thread timer takes each voice's `triggered` flag and counts one hit for every flag
    it finds raised, then tells its listeners. The flag is a boolean, so all hits and pulse blocks
    of a voice between two polls count once together.

    Lives as long as the processor, with or without an editor; message thread only. */
class Trigger_Counters : private juce::Timer
{
public:
    using VoicePointers = std::array<dsp::DrumVoice*, num_voices>;

    static constexpr int poll_period_ms = 33;

    /** Starts polling `voicePointers` (the voice set's array, in `vamba::Voice` order). */
    explicit Trigger_Counters (const VoicePointers& voicePointers);
    /** The signal goes first (dropping its listeners), then the timer base stops the timer. */
    ~Trigger_Counters() override = default;

    /** One poll: what the timer does every period. */
    void timerCallback() override;

    /** Hits per voice, in `vamba::Voice` order; they only ever grow. */
    std::array<uint64_t, num_voices> trigger_counts {};
    /** Emitted after every poll, whether or not a count changed. */
    rocket::signal<void()> counts_updated;

private:
    const VoicePointers& voices;
};
} // namespace vamba
