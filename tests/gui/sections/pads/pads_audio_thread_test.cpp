#include <gtest/gtest.h>

#include "tests/gui/sections/pads/pads_rig.h"
#include "tests/support/paced_audio_thread.h"

namespace vamba::test
{
TEST (PadsAudioThread, TakesNoHeapMemoryWhilePadsArePressedAndFlash)
{
    Open_Pads open;

    // One second of audio with MIDI hits that make the pads flash, while the message thread
    // presses pad after pad and runs the counters, the previews and the repaints.
    Paced_Audio_Thread audio (open.rig.processor, 1.0, [] (int b, juce::MidiBuffer& midi) {
        if (b % 3 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + (b / 3) % (int) num_voices, (juce::uint8) 100), 0);
    });
    for (size_t step = 0; ! audio.finished(); ++step)
    {
        click_canvas (*open.editor, on_pad (static_cast<Voice> (step % num_voices)));
        run_messages_for (40);
    }

    EXPECT_EQ (audio.join(), 0u);
    EXPECT_GT (open.counters().trigger_counts[voice_index (Voice::Kick_A)], 0u);
}
} // namespace vamba::test
