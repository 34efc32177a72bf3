/*
 * Checks how the mix page's voice-preset save dialog reports failures: refused names, a write that
 * fails with a system error, a write-protected file and a preset file that can't be parsed. The
 * rig opens the page. Each test then drives the save button, the name field, the confirm button
 * and the preset menu with clicks, and reads the dialog's note, notice title and visibility.
 * Preset files live in per-voice folders shared by every test of the process, so a test deletes
 * its file before saving and, where it wrote one, again afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "gui/controls/icon_button.h"
#include "gui/sections/voice_presets/voice_preset_box.h"
#include "gui/sections/voice_presets/voice_preset_menu.h"
#include "gui/sections/voice_presets/voice_preset_save_dialog.h"
#include "presets/voice_presets.h"
#include "tests/gui/sections/mix_page/mix_page_rig.h"
#include "tests/support/user_file_failure.h"

namespace vamba::test
{
namespace voice_preset_failures_test
{
    /** The voice-preset box, menu and dialog of the mix page, driven through the window. */
    struct Voice_Preset_Failures : Mix_Page_Rig
    {
        gui::Voice_Preset_Box& box() { return *page->voice_preset_box; }
        gui::Voice_Preset_Menu& menu() { return *page->voice_preset_menu; }
        gui::Voice_Preset_Save_Dialog& dialog() { return *page->voice_preset_save_dialog; }
        presets::VoicePresets& store() { return rig.processor.get_voice_presets(); }
        // A preset's file is its name plus the .vambavoicepreset extension inside the voice's
        // folder, so a test can check or delete exactly what the dialog wrote.
        juce::File file (Voice v, const juce::String& name) { return store().get_voice_presets_dir (v).getChildFile (name + ".vambavoicepreset"); }

        /** Opens the dialog, types the name as a keyboard does and confirms. */
        void save_as (const juce::String& name)
        {
            // The save button is clicked only while the dialog is closed, so a dialog left open by
            // a refused name is reused as it is.
            if (! dialog().isVisible())
                click (*box().save_button);
            // The field is emptied first because a refused name leaves the dialog open; without
            // this each name of the loop would be appended to the one before.
            dialog().name_editor.setText ({}, true);
            dialog().name_editor.insertTextAtCaret (name);
            click (dialog().confirm_button);
        }
    };

    struct RefusedName
    {
        const char* name;
        const char* reason;
    };

    // Each entry pairs a typed name with the exact note the dialog must show; the single space
    // covers a blank name.
    const RefusedName refused_names[] = {
        { "a/b", "a name can't hold \"/\" or \"\\\"" },
        { ".hidden", "a name can't begin with \".\"" },
        { "~home", "a name can't begin with \"~\"" },
        { "a:b", "a name can't hold \":\"" },
        { "why?", "a name can't hold \"?\"" },
        { " ", "a preset needs a name" },
    };

TEST (VoicePresetFailures, ARefusedNameIsExplainedUnderTheField)
{
    Voice_Preset_Failures rig;
    rig.edit (Voice::Snare_B);
    for (const auto& [name, reason] : refused_names)
    {
        rig.save_as (juce::String::fromUTF8 (name));
        // A refused name keeps both the dialog and its name field on screen, so the name can be
        // corrected in place.
        EXPECT_TRUE (rig.dialog().isVisible()) << name;
        EXPECT_TRUE (rig.dialog().name_editor.isVisible()) << name;
        EXPECT_EQ (rig.dialog().note, juce::String::fromUTF8 (reason)) << name;
    }

    // 129 copies of "a" break none of the character rules above, so only the length can be
    // refused.
    rig.save_as (juce::String::repeatedString ("a", 129));
    EXPECT_EQ (rig.dialog().note, "the name is too long");

    // A name that is taken saves and closes the dialog.
    const auto fine = rig.file (Voice::Snare_B, "a fine name");
    fine.deleteFile();
    rig.save_as ("a fine name");
    EXPECT_FALSE (rig.dialog().isVisible());
    EXPECT_TRUE (fine.existsAsFile());
    EXPECT_TRUE (fine.deleteFile());
}

TEST (VoicePresetFailures, AWriteThatFailsKeepsTheDialogOpenWithTheReason)
{
    Voice_Preset_Failures rig;
    // The voice folders are shared by the tests of the process: the name must be new here.
    const auto file = rig.file (Voice::Kick_A, "on a full disk");
    file.deleteFile();
    const auto label_before = rig.box().label;
    {
        // The injected failure lasts only until the closing brace, so the write inside save_as
        // fails with ENOSPC while the later file checks run normally.
        const vamba::test::ScopedUserFileFailure full_disk { ENOSPC };
        rig.save_as ("on a full disk");
    }
    EXPECT_TRUE (rig.dialog().isVisible());
    EXPECT_EQ (rig.dialog().note, "Can't save: no space left on the device");
    EXPECT_FALSE (file.exists());
    // A failed save must leave the box's label as it was.
    EXPECT_EQ (rig.box().label, label_before);
}

TEST (VoicePresetFailures, AWriteProtectedVoicePresetIsNotReplaced)
{
    Voice_Preset_Failures rig;
    const auto file = rig.file (Voice::Kick_A, "kept as it is");
    file.deleteFile();
    ASSERT_TRUE (file.replaceWithText ("kept"));
    // Mode 0444 makes the file read-only; the assertion stops the test if chmod itself fails.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);

    rig.save_as ("kept as it is");
    EXPECT_TRUE (rig.dialog().isVisible());
    // An existing name normally sets pending_overwrite and asks first; a write-protected file is
    // refused at once instead.
    EXPECT_TRUE (rig.dialog().pending_overwrite.isEmpty()) << "no overwrite question for it";
    EXPECT_EQ (rig.dialog().note, "kept as it is is write-protected");
    EXPECT_EQ (file.loadFileAsString(), "kept");
    EXPECT_TRUE (file.deleteFile());
}

TEST (VoicePresetFailures, AVoicePresetThatCantBeLoadedIsSaidWithItsReason)
{
    Voice_Preset_Failures rig;
    rig.edit (Voice::Cowbell);
    const auto broken = rig.file (Voice::Cowbell, "broken");
    // Text that isn't JSON stands for a damaged preset file.
    ASSERT_TRUE (broken.replaceWithText ("{ not json"));

    rig.click (*rig.box().menu_button);
    const auto& files = rig.menu().files;
    const auto row = std::find (files.begin(), files.end(), broken);
    ASSERT_NE (row, files.end());
    // Clicks the row holding the broken file at x 100 and y 35 per row plus 17, so the row at
    // index 2 is clicked at y 87.
    pointer::click (rig.menu().content, { 100.0f, 35.0f * (float) std::distance (files.begin(), row) + 17.0f });

    EXPECT_TRUE (rig.dialog().isVisible());
    EXPECT_FALSE (rig.menu().isVisible());
    // A load failure reuses the dialog as a notice: the name field is hidden and only the title
    // and note are shown.
    EXPECT_FALSE (rig.dialog().name_editor.isVisible());
    EXPECT_EQ (rig.dialog().notice_title, "Can't load preset broken");
    EXPECT_EQ (rig.dialog().note, "the file is damaged");

    // The notice goes with confirm; the next opening asks for a name again.
    rig.click (rig.dialog().confirm_button);
    EXPECT_FALSE (rig.dialog().isVisible());
    rig.click (*rig.box().save_button);
    // Reopening must clear the notice, so the dialog is back in its naming form.
    EXPECT_TRUE (rig.dialog().name_editor.isVisible());
    EXPECT_TRUE (rig.dialog().notice_title.isEmpty());
    EXPECT_TRUE (rig.dialog().note.isEmpty());
    EXPECT_TRUE (broken.deleteFile());
}
} // namespace voice_preset_failures_test
} // namespace vamba::test
