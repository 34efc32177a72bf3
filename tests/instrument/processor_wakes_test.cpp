#include <gtest/gtest.h>

#include "dsp/voices/trigger_counters.h"
#include "framework/message_thread_wake.h"
#include "instrument/processor.h"
#include "testing/message_loop.h"
#include "testing/processor_wakes.h"

namespace processor_wakes_test
{
using namespace vamba;

/** A processor prepared at 48 kHz in 128-sample blocks, as a low-latency host runs it, with its
    hit counters come to rest; no editor. */
struct Resting_Counters
{
    static constexpr double sample_rate = 48000.0;
    static constexpr int block = 128;
    /** Half a second of audio: a crash at the default settings rings for about a second. */
    static constexpr int half_second_blocks = (int) sample_rate / block / 2;

    Resting_Counters()
    {
        processor.prepareToPlay (sample_rate, block);
        come_to_rest();
    }

    /** Lets the message loop run until the counters rest on their wake. */
    void come_to_rest()
    {
        EXPECT_TRUE (test::run_messages_until ([this] { return ! counters().is_polling() && hit_wake().is_armed(); }))
            << "the counters never came to rest";
    }

    /** One block, with a crash hit when asked. Answers whether it woke the message loop for the
        counters; when it did, the loop runs until they have polled and come to rest again, so the
        next block finds them resting once more. */
    bool play_block (bool hit_the_crash = false)
    {
        juce::MidiBuffer midi;
        if (hit_the_crash)
            midi.addEvent (juce::MidiMessage::noteOn (1, constants::voice_notes[voice_index (Voice::Crash)], (juce::uint8) 110), 0);
        const auto armed = hit_wake().is_armed();
        processor.processBlock (buffer, midi);
        if (! armed || hit_wake().is_armed())
            return false;
        come_to_rest();
        return true;
    }

    bool crash_rings() { return processor.get_voices().voices[voice_index (Voice::Crash)]->isActive.load() != 0; }
    Trigger_Counters& counters() { return processor.get_trigger_counters(); }
    Message_Thread_Wake& hit_wake() { return test::Processor_Wakes::hit_wake (processor); }

    juce::ScopedJuceInitialiser_GUI messageManager;
    Vamba processor;
    juce::AudioBuffer<float> buffer { processor.getTotalNumOutputChannels(), block };
};

// A crash rings for about a second after its hit. Its hit wakes the resting counters once; the
// ringing that follows raises no hit flag and wakes them not at all, where waking with every block
// would make 375 wakes a second, more than ten times the 30 frames a second the pads are drawn at.
TEST (ProcessorWakes, ARingingCrashWakesTheHitCountersOnlyForItsHit)
{
    Resting_Counters rig;
    const auto crash = voice_index (Voice::Crash);

    EXPECT_TRUE (rig.play_block (true)) << "the hit wakes the counters";
    EXPECT_EQ (rig.counters().trigger_counts[crash], 1u);
    ASSERT_TRUE (rig.crash_rings());

    int wakes = 0;
    for (int b = 0; b < Resting_Counters::half_second_blocks; ++b)
        wakes += rig.play_block() ? 1 : 0;

    EXPECT_TRUE (rig.crash_rings()) << "the crash rang all through";
    EXPECT_EQ (wakes, 0);
    EXPECT_LE (wakes, 1000 / Trigger_Counters::poll_period_ms / 2) << "more than a frame's worth";
    EXPECT_EQ (rig.counters().trigger_counts[crash], 1u);

    EXPECT_TRUE (rig.play_block (true)) << "the next hit wakes them again";
    EXPECT_EQ (rig.counters().trigger_counts[crash], 2u);
}
} // namespace processor_wakes_test
