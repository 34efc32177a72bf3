#include <gtest/gtest.h>

#include "tests/gui/editor/snapshots.h"
#include "tests/gui/sections/pads/pads_rig.h"

namespace vamba::test
{
TEST (PadsSnapshot, ThePadsIdleFlashingAndInTheMidiView)
{
    Open_Pads open;
    ASSERT_TRUE (settle (open.context));

    // The pads' part of the canvas, over the editor's background as a person sees it.
    auto& root = open.editor->root_editor;
    const auto pads_look_like = [&] (const char* name) { return matches_reference (picture_of (root, open.pads.getBounds()), name); };

    open.rig.values().edit_voice = Voice::Snare_A;
    ASSERT_TRUE (settle (open.context));
    EXPECT_TRUE (pads_look_like ("pads_view"));

    // A MIDI hit on hat b, counted by the next tick, beside the selected kick a. No message loop
    // from here on: its timers would let the flash fade by however long the machine took.
    open.rig.values().edit_voice = Voice::Kick_A;
    ASSERT_TRUE (settle (open.context));
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, high_note_of (Voice::High_Hat_Closed_B), (juce::uint8) 100), 0);
    process_block (open.rig.processor, midi);
    open.counters().timerCallback();
    auto& pad = open.pads.pad (Voice::High_Hat_Closed_B);
    ASSERT_TRUE (pad.is_lit());
    EXPECT_TRUE (pads_look_like ("pads_flashing"));
    EXPECT_TRUE (matches_reference (picture_of (pad, {}, 2.0f), "pad_flashing_closeup"));

    open.context.midi_mode = true;
    EXPECT_TRUE (pads_look_like ("pads_midi_view"));
}
} // namespace vamba::test
