#include <gtest/gtest.h>

#include "tests/gui/panels/pads/pads_rig.h"
#include "tests/gui/shell/snapshots.h"

namespace vamba::test
{
// Pictures for looking at, not for comparing: written only when VAMBA_SNAPSHOT_DIR is set.
TEST (PadsSnapshot, ThePadsIdleFlashingAndInTheMidiView)
{
    const auto folder = snapshot_folder();
    if (! folder)
        GTEST_SKIP() << "VAMBA_SNAPSHOT_DIR is not set";

    Open_Pads open;
    ASSERT_TRUE (wait_for_previews (open.context));
    run_message_loop (300); // the skin images decode in the background

    // The pads' part of the canvas, over the editor's background as a person sees it.
    auto& root = open.editor->root_editor;
    const auto write_pads_view = [&] (const char* name) {
        write_png (root.createComponentSnapshot (open.pads.getBounds(), true, 1.0f), folder->getChildFile (name));
    };

    open.rig.values().edit_voice = Voice::Snare_A;
    write_pads_view ("pads_view.png");

    // A MIDI hit on hat b, counted by the next tick, beside the selected kick a.
    open.rig.values().edit_voice = Voice::Kick_A;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, high_note_of (Voice::High_Hat_Closed_B), (juce::uint8) 100), 0);
    process_block (open.rig.processor, midi);
    open.counters().timerCallback();
    auto& pad = open.pads.pad (Voice::High_Hat_Closed_B);
    ASSERT_TRUE (pad.is_lit());
    write_pads_view ("pads_flashing.png");
    write_png (pad.createComponentSnapshot (pad.getLocalBounds(), true, 2.0f), folder->getChildFile ("pad_flashing_closeup.png"));

    open.context.midi_mode = true;
    write_pads_view ("pads_midi_view.png");
}
} // namespace vamba::test
