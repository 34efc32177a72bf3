#include <gtest/gtest.h>

#include "tests/gui/shell/snapshots.h"
#include "tests/gui/top_bar/preset_packs_rig.h"

namespace vamba::test
{
using TopBarSnapshot = Preset_Packs;

// Pictures for looking at, not for comparing: written only when VAMBA_SNAPSHOT_DIR is set.
TEST_F (TopBarSnapshot, TheTopBarInItsStates)
{
    const auto folder = snapshot_folder();
    if (! folder)
        GTEST_SKIP() << "VAMBA_SNAPSHOT_DIR is not set";

    run_message_loop (300); // the skin images decode in the background
    auto& root = open->editor->root_editor;
    auto& top = open->bar();
    const auto write_bar = [&] (const char* name)
    {
        // The strip over the editor's background, as a person sees it, and twice as large.
        write_png (root.createComponentSnapshot (top.getBounds(), true, 1.0f), folder->getChildFile (juce::String (name) + ".png"));
        write_png (root.createComponentSnapshot (top.getBounds(), true, 2.0f), folder->getChildFile (juce::String (name) + "_x2.png"));
    };

    load ("a1");
    write_bar ("top_bar_saved");

    auto& param = a_sound_parameter();
    param.setValueNotifyingHost (param.getValue() < 0.5f ? 0.8f : 0.2f);
    write_bar ("top_bar_unsaved");

    load (long_name);
    write_bar ("top_bar_long_name");
    load ("c1");

    open->click (top.midi_button);
    write_bar ("top_bar_midi_mode");
    open->click_canvas (Open_Top_Bar::empty_spot_of_bar);

    open->rig.processor.get_voices().voices[voice_index (Voice::Snare_A)]->mixerParams->solo->setValueNotifyingHost (1.0f);
    write_bar ("top_bar_soloed");

    open->click (top.reset_button);
    write_bar ("top_bar_reset_armed");
    open->click_canvas (Open_Top_Bar::empty_spot_of_bar);

    open->click (*top.presets_bar.browser_button);
    write_bar ("top_bar_browser_open");
}
} // namespace vamba::test
