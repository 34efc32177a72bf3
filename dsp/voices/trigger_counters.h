#pragma once

#include <array>
#include <cstdint>

#include <juce_events/juce_events.h>

#include "dsp/voices/drum_voice.h"
#include "dsp/params/voice.h"
#include "framework/message_thread_wake.h"
#include "platform/signals.h"

namespace vamba
{
/** Counts drum hits for the editor without the editor touching audio-thread state: every 33 ms
    a message-thread timer takes each voice's `triggered` flag and counts one hit for every flag
    it finds raised, then tells its listeners. The flag is a boolean, so all hits and pulse blocks
    of a voice between two polls count once together.

    Given a wake that the audio side notifies when a voice is hit or sounds, the poll rests while
    nothing happens: a poll that finds no flag raised, and after which no listener asked for more
    (`keep_polling`, e.g. a pad still flashing), stops the timer and arms the wake; the wake polls
    at once and starts the timer again.

    Lives as long as the processor, with or without an editor; message thread only. */
class Trigger_Counters : private juce::Timer
{
public:
    using VoicePointers = std::array<dsp::DrumVoice*, num_voices>;

    static constexpr int poll_period_ms = 33;

    /** Starts polling `voicePointers` (the voice set's array, in `vamba::Voice` order); with a
        `wake` that can wake the message loop, the poll rests while nothing happens. */
    explicit Trigger_Counters (const VoicePointers& voicePointers, Message_Thread_Wake* wake = nullptr);
    /** The signal goes first (dropping its listeners), then the timer base stops the timer. */
    ~Trigger_Counters() override = default;

    /** One poll: what the timer does every period. */
    void timerCallback() override;

    /** From a listener of `counts_updated`: the next poll is wanted even if no voice is hit. */
    void keep_polling() noexcept { wanted = true; }
    /** Whether the timer runs; it rests while nothing happens (see above). */
    bool is_polling() const noexcept { return isTimerRunning(); }

    /** Hits per voice, in `vamba::Voice` order; they only ever grow. */
    std::array<uint64_t, num_voices> trigger_counts {};
    /** Emitted after every poll, whether or not a count changed. */
    rocket::signal<void()> counts_updated;

private:
    bool any_flag_raised() const noexcept;

    const VoicePointers& voices;
    Message_Thread_Wake* const wake;
    rocket::scoped_connection on_wake;
    bool wanted = false;
};
} // namespace vamba
