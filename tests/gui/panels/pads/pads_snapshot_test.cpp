#include <gtest/gtest.h>

#include "tests/gui/panels/pads/pads_rig.h"
#include "tests/gui/shell/snapshots.h"

namespace vamba::test
{
namespace
{
    /** The pads' part of the canvas, over the editor's background as a person sees it. */
    void write_pads_view (Editor& editor, const juce::File& folder, const juce::String& name)
    {
        auto& root = editor.root_editor;
        write_png (root.createComponentSnapshot (pads_of (editor).getBounds(), true, 1.0f), folder.getChildFile (name));
    }
} // namespace

TEST (PadsSnapshot, ThePadsView)
{
    const auto folder = snapshot_folder();
    if (! folder)
        GTEST_SKIP() << "set VAMBA_SNAPSHOT_DIR to write the snapshots";

    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    rig.values().edit_voice = Voice::Snare_A;
    ASSERT_TRUE (wait_for_previews (editor->root_editor.context));
    run_message_loop (300); // the skin images decode in the background
    write_pads_view (*editor, *folder, "pads_view.png");
    close_editor (rig.processor, editor);
}

TEST (PadsSnapshot, APadFlashingBesideTheSelectedOne)
{
    const auto folder = snapshot_folder();
    if (! folder)
        GTEST_SKIP() << "set VAMBA_SNAPSHOT_DIR to write the snapshots";

    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    ASSERT_TRUE (wait_for_previews (editor->root_editor.context));
    run_message_loop (300);

    // A MIDI hit on hat b, counted by the next tick.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, high_note_of (Voice::High_Hat_Closed_B), (juce::uint8) 100), 0);
    process_block (rig.processor, midi);
    rig.processor.get_trigger_counters().timerCallback();
    ASSERT_TRUE (pads_of (*editor).pad (Voice::High_Hat_Closed_B).is_lit());

    write_pads_view (*editor, *folder, "pads_flashing.png");
    auto& pad = pads_of (*editor).pad (Voice::High_Hat_Closed_B);
    write_png (pad.createComponentSnapshot (pad.getLocalBounds(), true, 2.0f), folder->getChildFile ("pad_flashing_closeup.png"));

    editor->root_editor.context.midi_mode = true;
    write_pads_view (*editor, *folder, "pads_midi_view.png");
    close_editor (rig.processor, editor);
}
} // namespace vamba::test
