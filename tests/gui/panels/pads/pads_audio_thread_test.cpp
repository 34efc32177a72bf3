/*
 * Checks that processBlock takes no heap memory while the GUI is busy. A separate thread plays the
 * processor like a 48 kHz device, in 512-sample blocks with note-ons that flash the pads.
 * Meanwhile the message thread keeps clicking pad after pad. The audio thread counts allocations
 * made only inside processBlock, publishes the total and sets done, which ends the click loop. The
 * test joins that thread before reading the total.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "tests/gui/panels/pads/pads_rig.h"
#include "tests/support/alloc_counter.h"

namespace vamba::test
{
TEST (PadsAudioThread, TakesNoHeapMemoryWhilePadsArePressedAndFlash)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);

    // One second of audio in 512-sample blocks, paced as a device paces it, with MIDI hits that
    // make the pads flash while the message thread presses pad after pad.
    constexpr int block = 512;
    // 48000 / 512 is 93 in integer division, which gives 47616 samples; the extra block brings the
    // run to 94 blocks, or 48128 samples, at least one second.
    constexpr int blocks = 48000 / block + 1;
    std::atomic<std::uint64_t> allocations { 0 };
    std::atomic<bool> done { false };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (rig.processor.getTotalNumOutputChannels(), block);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t counted = 0;
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            // Every third block starts with a note-on, note 60 plus (b / 3) mod num_voices: b = 0
            // gives 60, b = 3 gives 61, cycling one note per voice.
            if (b % 3 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + (b / 3) % (int) num_voices, (juce::uint8) 100), 0);

            // The counter exists only across processBlock, so the test's own MIDI setup and sleeps
            // are not counted.
            AllocationCounter counter;
            rig.processor.processBlock (buffer, midi);
            counted += counter.count();
            // Deadlines are measured from start, not from the last wake, so the pacing does not
            // drift; block 0 ends at 512 * 1000000 / 48000 = 10666 microseconds.
            std::this_thread::sleep_until (start + std::chrono::microseconds ((b + 1) * block * 1'000'000LL / 48000));
        }
        allocations = counted;
        done = true;
    });

    for (size_t step = 0; ! done; ++step)
    {
        // Presses cycle through the voices in enum order until the audio thread reports done.
        click_canvas (*editor, on_pad (static_cast<Voice> (step % num_voices)));
        run_message_loop (40);
    }
    audio.join();

    EXPECT_EQ (allocations.load(), 0u);
    // A nonzero trigger count for Kick_A shows the hits reached the processor.
    EXPECT_GT (rig.processor.get_trigger_counters().trigger_counts[voice_index (Voice::Kick_A)], 0u);
    close_editor (rig.processor, editor);
}
} // namespace vamba::test
