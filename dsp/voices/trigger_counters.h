#pragma once

#include <array>
#include <cstdint>

#include <juce_events/juce_events.h>

#include "dsp/voices/drum_voice.h"
#include "dsp/params/voice.h"
#include "framework/message_thread_wake.h"
#include "framework/poll_pacing.h"
#include "platform/signals.h"

namespace vamba
{
/** Counts drum hits for the editor without the editor touching audio-thread state: every 33 ms
    a message-thread timer takes each voice's `triggered` flag and counts one hit for every flag
    it finds raised, then tells its listeners. The flag is a boolean, so all hits and pulse blocks
    of a voice between two polls count once together.

    Given a wake that the audio side notifies when a block leaves a voice's flag raised, the poll
    rests while nothing is hit: a poll that finds no flag raised, and after which no listener asked
    for more (`keep_polling`, e.g. a pad still flashing), stops the timer and arms the wake. A voice
    that only rings on wakes nothing. The wake polls at once, or, when the last poll is less than a
    period ago, when the period is out; then the timer goes on. So hits wake the message thread
    at most once a period, however fast they come.

    Lives as long as the processor, with or without an editor; message thread only, but for
    `any_hit_waiting`. */
class Trigger_Counters : private juce::Timer
{
public:
    using VoicePointers = std::array<dsp::DrumVoice*, num_voices>;

    static constexpr int poll_period_ms = 33;

    /** Starts polling `voicePointers` (the voice set's array, in `vamba::Voice` order); with a
        `wake` that can wake the message loop, the poll rests while nothing is hit. `clock` paces
        the wakes (the framework's millisecond counter by default). */
    explicit Trigger_Counters (const VoicePointers& voicePointers, Message_Thread_Wake* wake = nullptr, Poll_Pacing::Clock clock = {});
    /** The signal goes first (dropping its listeners), then the timer base stops the timer. */
    ~Trigger_Counters() override = default;

    /** One poll: what the timer does every period. */
    void timerCallback() override;

    /** From a listener of `counts_updated`: the next poll is wanted even if no voice is hit. */
    void keep_polling() noexcept { wanted = true; }
    /** Whether the timer runs; it rests while nothing is hit (see above). */
    bool is_polling() const noexcept { return isTimerRunning(); }

    /** Whether a voice's flag is raised and not yet counted: what the audio side looks at after a
        block to wake the resting poll. Any thread; it only loads the flags. */
    bool any_hit_waiting() const noexcept;

    /** Hits per voice, in `vamba::Voice` order; they only ever grow. */
    std::array<uint64_t, num_voices> trigger_counts {};
    /** Emitted after every poll, whether or not a count changed. */
    rocket::signal<void()> counts_updated;

private:
    const VoicePointers& voices;
    Message_Thread_Wake* const wake;
    Poll_Pacing pacing;
    rocket::scoped_connection on_wake;
    bool wanted = false;
};
} // namespace vamba
