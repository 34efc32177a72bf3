/*
 * Compares pictures of the top bar with stored references in a series of states. The states are a
 * saved preset, unsaved after a sound parameter moves, a long name, MIDI mode, a soloed voice, the
 * reset armed and the browser open. Each picture is taken over the editor's background at scale 1
 * and again at scale 2. The states build on one another in order within a single test on the
 * Preset_Packs fixture.
 */
#include <gtest/gtest.h>

#include "tests/gui/editor/snapshots.h"
#include "tests/gui/sections/top_bar/preset_packs_rig.h"

namespace vamba::test
{
using TopBarSnapshot = Preset_Packs;

TEST_F (TopBarSnapshot, TheTopBarInItsStates)
{
    auto& root = open->editor->root_editor;
    auto& top = open->bar();
    // The ASSERT inside this lambda returns only from the lambda, so if settling fails, that
    // state's pictures are skipped and the test goes on.
    const auto bar_looks_like = [&] (const char* name)
    {
        // The strip over the editor's background, as a person sees it, and twice as large.
        ASSERT_TRUE (settle (open->context()));
        EXPECT_TRUE (matches_reference (picture_of (root, top.getBounds()), name));
        EXPECT_TRUE (matches_reference (picture_of (root, top.getBounds(), 2.0f), juce::String (name) + "_x2"));
    };

    load ("a1");
    bar_looks_like ("top_bar_saved");

    auto& param = a_sound_parameter();
    // The value is pushed to the other side of 0.5, so it surely changes and the preset turns
    // unsaved.
    param.setValueNotifyingHost (param.getValue() < 0.5f ? 0.8f : 0.2f);
    bar_looks_like ("top_bar_unsaved");

    load (long_name);
    bar_looks_like ("top_bar_long_name");
    load ("c1");

    open->click (top.midi_button);
    EXPECT_TRUE (open->context().midi_mode.get());
    bar_looks_like ("top_bar_midi_mode");
    open->click_canvas (Open_Top_Bar::empty_spot_of_bar);

    EXPECT_FALSE (top.exit_solo_button.isVisible());
    // Solo is set on Snare_A's mixer parameter directly, and the exit-solo button is expected to
    // appear only once it is set.
    open->rig.processor.get_voices().voices[voice_index (Voice::Snare_A)]->mixerParams->solo->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (top.exit_solo_button.isVisible());
    bar_looks_like ("top_bar_soloed");

    open->click (top.reset_button);
    EXPECT_TRUE (top.confirm_button.isVisible());
    bar_looks_like ("top_bar_reset_armed");
    // The press elsewhere disarms the reset, which is checked next, so the browser picture is
    // taken with the reset unarmed.
    open->click_canvas (Open_Top_Bar::empty_spot_of_bar);
    EXPECT_FALSE (top.confirm_button.isVisible());

    open->click (*top.presets_bar.browser_button);
    EXPECT_TRUE (browser().isShowingBrowser.get());
    bar_looks_like ("top_bar_browser_open");
}
} // namespace vamba::test
