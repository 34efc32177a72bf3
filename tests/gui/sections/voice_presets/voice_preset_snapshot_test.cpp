/*
 * Compares pictures of the mix page's voice-preset box with reference images in five states: the
 * box with a loaded preset, its menu with a hovered row, the delete confirmation, the empty save
 * dialog and the overwrite question. page_looks_like lets the page settle, then crops the root to
 * page_area and matches it against the named reference.
 */
#include <gtest/gtest.h>

#include "presets/voice_presets.h"
#include "tests/gui/editor/snapshots.h"
#include "tests/gui/sections/mix_page/mix_page_rig.h"

namespace vamba::test
{
namespace voice_preset_snapshot_test
{
    /** The mix page with the editor's background behind it. */
    const juce::Rectangle<int> page_area { 838, 722, 414, 376 };

    ::testing::AssertionResult page_looks_like (Mix_Page_Rig& rig, const char* name, juce::Component* typing_into = nullptr)
    {
        // A page that doesn't settle fails with settle's own result rather than a picture
        // mismatch.
        if (auto settled = settle (rig.context(), 60.0, typing_into); ! settled)
            return settled;
        return matches_reference (picture_of (rig.root(), page_area), name);
    }

TEST (Snapshot, TheVoicePresetBoxItsMenuAndItsSaveDialog)
{
    Mix_Page_Rig rig;
    auto& store = rig.rig.processor.get_voice_presets();
    rig.edit (Voice::Snare_B);
    // Eight saved presets fill the menu, one of them with a long name.
    for (const auto* name : { "crisp", "dark room", "a rather long voice preset name that will not fit", "gated", "tight", "wide", "808ish", "zz top" })
        store.save_preset (Voice::Snare_B, store.get_voice_presets_dir (Voice::Snare_B).getChildFile (juce::String (name) + ".vambavoicepreset"));
    // Loading "dark room" makes it the preset the box shows.
    store.load_preset (Voice::Snare_B, store.get_voice_presets_dir (Voice::Snare_B).getChildFile ("dark room.vambavoicepreset"));
    EXPECT_TRUE (page_looks_like (rig, "voice_presets_box"));

    auto& box = *rig.page->voice_preset_box;
    rig.click (*box.menu_button);
    ASSERT_TRUE (rig.page->voice_preset_menu->isVisible());
    auto& rows = rig.page->voice_preset_menu->content;
    rows.set_hover_cell_idx (2);
    EXPECT_TRUE (page_looks_like (rig, "voice_presets_menu"));

    rows.delete_button.triggerClick();
    EXPECT_TRUE (page_looks_like (rig, "voice_presets_menu_confirm"));

    rig.click (*box.save_button);
    ASSERT_TRUE (rig.page->voice_preset_save_dialog->isVisible());
    EXPECT_TRUE (page_looks_like (rig, "voice_presets_save_dialog", &rig.page->voice_preset_save_dialog->name_editor));

    // "Dark Room" meets the saved "dark room" once the field lowercases it, so confirm asks
    // whether to overwrite.
    rig.page->voice_preset_save_dialog->name_editor.insertTextAtCaret ("Dark Room");
    rig.click (rig.page->voice_preset_save_dialog->confirm_button);
    EXPECT_TRUE (page_looks_like (rig, "voice_presets_overwrite_question"));
}
} // namespace voice_preset_snapshot_test
} // namespace vamba::test
