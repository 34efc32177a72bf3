/*
 * Writes PNG pictures of the mix page's voice preset controls for Snare_B, and is skipped unless a
 * snapshot folder is set. It saves eight presets and loads one, then captures the box, the open
 * menu with row 2 hovered, the delete confirmation, the save dialog, and the page after confirming
 * "Dark Room". The steps run in order, and each picture shows the state the steps before it left
 * on the page.
 */
#include <gtest/gtest.h>

#include "presets/voice_presets.h"
#include "tests/gui/panels/mix_page/mix_page_rig.h"
#include "tests/gui/shell/snapshots.h"

namespace vamba::test
{
namespace voice_preset_snapshot_test
{
    /** The mix page with the editor's background behind it. */
    const juce::Rectangle<int> page_area { 838, 722, 414, 376 };

    // The message loop runs first, so queued updates are handled before the capture of page_area.
    void write_page (Mix_Page_Rig& rig, const juce::File& folder, const char* name)
    {
        run_message_loop (100);
        write_png (rig.root().createComponentSnapshot (page_area, true, 1.0f), folder.getChildFile (name));
    }

// Pictures for looking at, not for comparing: written only when VAMBA_SNAPSHOT_DIR is set.
TEST (Snapshot, TheVoicePresetBoxItsMenuAndItsSaveDialog)
{
    const auto folder = snapshot_folder();
    if (! folder)
        GTEST_SKIP() << "VAMBA_SNAPSHOT_DIR is not set";

    Mix_Page_Rig rig;
    auto& store = rig.rig.processor.get_voice_presets();
    rig.edit (Voice::Snare_B);
    // Each name is saved from Snare_B's current state into its voice presets folder, with the
    // .vambavoicepreset extension.
    for (const auto* name : { "crisp", "dark room", "a rather long voice preset name that will not fit", "gated", "tight", "wide", "808ish", "zz top" })
        store.save_preset (Voice::Snare_B, store.get_voice_presets_dir (Voice::Snare_B).getChildFile (juce::String (name) + ".vambavoicepreset"));
    // Loading "dark room" makes it the preset the box shows.
    store.load_preset (Voice::Snare_B, store.get_voice_presets_dir (Voice::Snare_B).getChildFile ("dark room.vambavoicepreset"));
    write_page (rig, *folder, "voice_presets_box.png");

    auto& box = *rig.page->voice_preset_box;
    rig.click (*box.menu_button);
    auto& rows = rig.page->voice_preset_menu->content;
    // Row 2 is marked hovered, so the menu picture shows a hovered row.
    rows.set_hover_cell_idx (2);
    write_page (rig, *folder, "voice_presets_menu.png");

    // The delete button is clicked straight from the open menu; the next picture shows the
    // confirmation that follows.
    rows.delete_button.triggerClick();
    run_message_loop (50);
    write_page (rig, *folder, "voice_presets_menu_confirm.png");

    rig.click (*box.save_button);
    write_page (rig, *folder, "voice_presets_save_dialog.png");

    // The typed name differs from the saved "dark room" only in case, and the picture after
    // confirming is named for the overwrite question.
    rig.page->voice_preset_save_dialog->name_editor.insertTextAtCaret ("Dark Room");
    rig.click (rig.page->voice_preset_save_dialog->confirm_button);
    write_page (rig, *folder, "voice_presets_overwrite_question.png");
}
} // namespace voice_preset_snapshot_test
} // namespace vamba::test
