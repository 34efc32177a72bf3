/*
 * Tests the mix page's voice-preset controls through the window. These are the box's save,
 * previous, next and menu buttons, the save dialog with its name checks and overwrite question,
 * and the menu's row loading and hover, delete and confirm flow. Voice_Preset_Rig extends
 * Mix_Page_Rig with accessors for the box, menu, dialog and store. It also has helpers that read
 * and write each voice's loaded preset name in the processor's nonParams state, and that save
 * preset files straight through the store. Each test builds its own rig; most first pick the voice
 * they work on with edit().
 */
#include <gtest/gtest.h>

#include "gui/controls/icon_button.h"
#include "platform/folders.h"
#include "presets/voice_presets.h"
#include "testing/set_parameter.h"
#include "tests/core/state_test_helpers.h"
#include "tests/gui/sections/mix_page/mix_page_rig.h"

namespace vamba::test
{
namespace voice_preset_controls_test
{
    /** The mix page with its voice-preset box, menu and dialog, driven through the window. */
    struct Voice_Preset_Rig : Mix_Page_Rig
    {
        gui::Voice_Preset_Box& box() { return *page->voice_preset_box; }
        gui::Voice_Preset_Menu& menu() { return *page->voice_preset_menu; }
        gui::Voice_Preset_Save_Dialog& dialog() { return *page->voice_preset_save_dialog; }
        presets::VoicePresets& store() { return rig.processor.get_voice_presets(); }

        // A voice's preset file is its folder's child named after the preset plus
        // ".vambavoicepreset".
        juce::File folder (Voice v) { return store().get_voice_presets_dir (v); }
        juce::File file (Voice v, const juce::String& name) { return folder (v).getChildFile (name + ".vambavoicepreset"); }
        // The loaded name is that voice's entry in the voice_preset_states array.
        std::string loaded (Voice v) { return rig.processor.getState().nonParams.voice_preset_states.get()[voice_index (v)]; }

        void set_loaded (Voice v, const std::string& name)
        {
            // The state holds all names as one array value, so it is copied, changed in one place
            // and set back whole.
            auto names = rig.processor.getState().nonParams.voice_preset_states.get();
            names[voice_index (v)] = name;
            rig.processor.getState().nonParams.voice_preset_states.set (names);
        }

        /** Types into the open dialog's name field as a keyboard does (through its input filter). */
        void type_name (const juce::String& text)
        {
            // Clearing first makes the inserted text replace whatever a previous round left in the
            // field.
            dialog().name_editor.setText ({}, true);
            dialog().name_editor.insertTextAtCaret (text);
        }

        /** The pointer moves, no button held, to a point of a component. */
        void move_to (juce::Component& component, juce::Point<float> local) { pointer::move (component, local); }

        void click_at (juce::Component& component, juce::Point<float> local) { pointer::click (component, local); }

        /** The middle of a row of the open menu. */
        juce::Point<float> row_point (int row) { return { 100.0f, 35.0f * (float) row + 17.0f }; }

        void save_presets (Voice v, std::initializer_list<const char*> names)
        {
            // An ASSERT here returns only from this helper, so a failed save is reported but the
            // test still runs on.
            for (const auto* name : names)
                ASSERT_TRUE (store().save_preset (v, file (v, name)));
        }
    };

    int files_below (const juce::File& folder)
    {
        // Counts the files directly in the folder, plus those in every subfolder at any depth,
        // since the directory search is recursive.
        return folder.getNumberOfChildFiles (juce::File::findFiles, "*") + [&]
        {
            int count = 0;
            for (const auto& sub : folder.findChildFiles (juce::File::findDirectories, true))
                count += sub.getNumberOfChildFiles (juce::File::findFiles, "*");
            return count;
        }();
    }

TEST (VoicePresetControls, TheSaveDialogSavesTheTypedNameInLowerCase)
{
    Voice_Preset_Rig rig;
    rig.click (*rig.box().save_button);
    ASSERT_TRUE (rig.dialog().isVisible());
    EXPECT_FALSE (rig.menu().isVisible());

    rig.type_name ("My Kick");
    // The field lowers the case as the text is typed, before anything is saved.
    EXPECT_EQ (rig.dialog().name_editor.getText(), "my kick");
    rig.click (rig.dialog().confirm_button);

    // No edit() call is made, and the file is expected under Kick_A, the voice the box works on
    // here.
    EXPECT_TRUE (rig.file (Voice::Kick_A, "my kick").existsAsFile());
    EXPECT_FALSE (rig.dialog().isVisible());
    EXPECT_EQ (rig.loaded (Voice::Kick_A), "my kick");
    EXPECT_EQ (rig.box().label, "my kick");
}

TEST (VoicePresetControls, NamesThatWouldNotMakeAFileInTheVoicesFolderAreRefusedWithTheDialogOpen)
{
    Voice_Preset_Rig rig;
    rig.edit (Voice::Snare_B);
    // The count starts above the preset root, so a file written outside it, as "../outside" might
    // attempt, would also be counted.
    const auto root = folders::preset_root().getParentDirectory();
    const auto files_before = files_below (root);
    const auto loaded_before = rig.loaded (Voice::Snare_B);

    // Dot names, blanks, a path that climbs, path separators, a colon and a leading tilde: each
    // must be refused.
    const char* const names[] = { ".", "..", ".hidden", " ", " .x", "../outside", "a/b", "a:b", "~home" };
    for (const auto* name : names)
    {
        rig.click (*rig.box().save_button);
        ASSERT_TRUE (rig.dialog().isVisible()) << name;
        rig.type_name (juce::String::fromUTF8 (name));
        rig.click (rig.dialog().confirm_button);

        EXPECT_TRUE (rig.dialog().isVisible()) << name;
        EXPECT_EQ (files_below (root), files_before) << name;
        EXPECT_EQ (rig.loaded (Voice::Snare_B), loaded_before) << name;
        // The dialog stays open after each refusal, so it is closed by hand before the next name.
        rig.click (rig.dialog().close_button);
    }

    rig.click (*rig.box().save_button);
    // A name 129 characters long is refused the same way.
    rig.type_name (juce::String::repeatedString ("a", 129));
    rig.click (rig.dialog().confirm_button);
    EXPECT_TRUE (rig.dialog().isVisible());
    EXPECT_EQ (files_below (root), files_before);
}

TEST (VoicePresetControls, AnExistingNameIsOverwrittenOnlyAfterTheQuestion)
{
    Voice_Preset_Rig rig;
    rig.save_presets (Voice::Kick_A, { "punch" });
    const auto file = rig.file (Voice::Kick_A, "punch");
    const auto before = file.loadFileAsString();
    auto& sound = *rig.rig.processor.get_voices().voices[0]->getVoiceParameters()[0];
    // Moves a kick sound parameter so the new save differs from the stored "punch" file, making an
    // overwrite detectable.
    setParameter (sound, sound.convertFrom0to1 (0.123f));

    rig.click (*rig.box().save_button);
    rig.type_name ("punch");
    rig.click (rig.dialog().confirm_button);
    EXPECT_TRUE (rig.dialog().isVisible());
    // The question state hides the name field and holds the target's full path in
    // pending_overwrite, while the file stays untouched.
    EXPECT_FALSE (rig.dialog().name_editor.isVisible());
    EXPECT_EQ (rig.dialog().pending_overwrite, file.getFullPathName());
    EXPECT_EQ (file.loadFileAsString(), before);

    // A second confirm answers the question and writes the file.
    rig.click (rig.dialog().confirm_button);
    EXPECT_FALSE (rig.dialog().isVisible());
    EXPECT_NE (file.loadFileAsString(), before);

    // Reopening the dialog starts clean: the name field shows and is empty, and no overwrite is
    // pending.
    rig.click (*rig.box().save_button);
    EXPECT_TRUE (rig.dialog().name_editor.isVisible());
    EXPECT_TRUE (rig.dialog().pending_overwrite.isEmpty());
    EXPECT_TRUE (rig.dialog().name_editor.isEmpty());
}

TEST (VoicePresetControls, TheSaveButtonClosesAnOpenDialog)
{
    Voice_Preset_Rig rig;
    rig.click (*rig.box().save_button);
    ASSERT_TRUE (rig.dialog().isVisible());
    rig.click (*rig.box().save_button);
    EXPECT_FALSE (rig.dialog().isVisible());
}

TEST (VoicePresetControls, PreviousAndNextStepThroughTheListWithoutWrapping)
{
    struct Case
    {
        const char* name;
        std::string loaded;
        bool forward;
        std::string then;
    };
    // Previous and next stop at either end of init, a, b without wrapping. An empty loaded name,
    // as after a full preset load, goes to "init" in both directions.
    const Case cases[] = {
        { "next from a", "a", true, "b" },
        { "next from the last", "b", true, "b" },
        { "previous from init", "init", false, "init" },
        { "previous from b", "b", false, "a" },
        { "next after a full preset load", "", true, "init" },
        { "previous after a full preset load", "", false, "init" },
    };
    for (const auto& [name, loaded, forward, then] : cases)
    {
        // A fresh rig for each case, so no loaded name or file carries over between cases.
        Voice_Preset_Rig rig;
        rig.edit (Voice::Ride);
        rig.save_presets (Voice::Ride, { "a", "b" });
        // The presets were saved straight through the store, so the menu's list is refreshed
        // before stepping through it.
        rig.menu().refresh_list();
        rig.set_loaded (Voice::Ride, loaded);

        rig.click (forward ? *rig.box().next_button : *rig.box().previous_button);
        EXPECT_EQ (rig.loaded (Voice::Ride), then) << name;
        EXPECT_EQ (rig.box().label, juce::String (then)) << name;
    }
}

TEST (VoicePresetControls, TheMenuListsInitFirstAndOffersDeletionFromTheSecondRowWithAConfirm)
{
    Voice_Preset_Rig rig;
    rig.edit (Voice::Clap);
    // The presets are saved as "b" then "a", but the menu lists them as init, a, b, so row 2 is
    // "b", as the deletion check further down confirms.
    rig.save_presets (Voice::Clap, { "b", "a" });

    rig.click (*rig.box().menu_button);
    ASSERT_TRUE (rig.menu().isVisible());
    EXPECT_FALSE (rig.box().menu_button->isVisible());
    EXPECT_TRUE (rig.box().close_button->isVisible());
    ASSERT_EQ (rig.menu().files.size(), 3u);
    EXPECT_EQ (rig.menu().files[0].getFileNameWithoutExtension(), "init");
    EXPECT_EQ (rig.menu().files[1].getFileNameWithoutExtension(), "a");

    auto& rows = rig.menu().content;
    rig.move_to (rows, rig.row_point (0));
    EXPECT_EQ (rows.hover_row, 0);
    // Row 0, init, never offers a delete button.
    EXPECT_FALSE (rows.delete_button.isVisible());

    rig.move_to (rows, rig.row_point (2));
    EXPECT_EQ (rows.hover_row, 2);
    ASSERT_TRUE (rows.delete_button.isVisible());
    // For row 2 the button sits 35 units from the right edge, at y 77 (2 × 35 + 7), and is 21
    // units square.
    EXPECT_EQ (rows.delete_button.getBounds(), juce::Rectangle<int> (rows.getWidth() - 35, 77, 21, 21));

    rig.click (rows.delete_button);
    EXPECT_TRUE (rows.confirm_button.isVisible());
    EXPECT_TRUE (rows.cancel_button.isVisible());
    EXPECT_FALSE (rows.delete_button.isVisible());
    EXPECT_EQ (rows.pending_row, 2);

    rig.move_to (rows, rig.row_point (1));
    // While a deletion is pending, hovering another row clears hover_row to -1 but keeps
    // pending_row at 2.
    EXPECT_EQ (rows.hover_row, -1);
    EXPECT_EQ (rows.pending_row, 2);

    rig.click (rows.cancel_button);
    EXPECT_EQ (rows.pending_row, -1);
    EXPECT_TRUE (rows.delete_button.isVisible());
    EXPECT_TRUE (rig.file (Voice::Clap, "b").existsAsFile());

    rig.click (rows.delete_button);
    // The capture opens just before the confirm, so it holds the deletion's log line.
    CapturedLog log;
    rig.click (rows.confirm_button);
    EXPECT_FALSE (rig.file (Voice::Clap, "b").exists());
    EXPECT_TRUE (log.contains ("Deleting voice preset file: \"" + rig.file (Voice::Clap, "b").getFullPathName().toStdString() + "\" for voice: clap"));
    // The list shrinks to two entries and the menu stays open.
    EXPECT_EQ (rig.menu().files.size(), 2u);
    EXPECT_TRUE (rig.menu().isVisible());
}

TEST (VoicePresetControls, ClickingARowLoadsItAndTheMenuStaysOpen)
{
    Voice_Preset_Rig rig;
    rig.edit (Voice::Tonal);
    rig.save_presets (Voice::Tonal, { "Glass" });
    rig.set_loaded (Voice::Tonal, "init");

    rig.click (*rig.box().menu_button);
    // Row 1 is "Glass". The loaded name keeps its case, while the box's label shows it in lower
    // case.
    rig.click_at (rig.menu().content, rig.row_point (1));
    EXPECT_EQ (rig.loaded (Voice::Tonal), "Glass");
    EXPECT_EQ (rig.box().label, "glass");
    EXPECT_TRUE (rig.menu().isVisible());
}

TEST (VoicePresetControls, ADamagedFileInTheListChangesNothing)
{
    Voice_Preset_Rig rig;
    rig.edit (Voice::Block);
    rig.set_loaded (Voice::Block, "init");
    // A file holding invalid JSON still appears in the list, as row 1 after init.
    ASSERT_TRUE (rig.file (Voice::Block, "broken").replaceWithText ("{ not json"));

    rig.click (*rig.box().menu_button);
    ASSERT_EQ (rig.menu().files.size(), 2u);
    CapturedLog log;
    rig.click_at (rig.menu().content, rig.row_point (1));
    // Loading it logs an error and leaves both the loaded name and the label at "init".
    EXPECT_TRUE (log.contains ("Error loading voice preset from file"));
    EXPECT_EQ (rig.loaded (Voice::Block), "init");
    EXPECT_EQ (rig.box().label, "init");
}

TEST (VoicePresetControls, APressElsewhereClosesTheOpenPopup)
{
    Voice_Preset_Rig rig;
    rig.click (*rig.box().menu_button);
    ASSERT_TRUE (rig.menu().isVisible());
    // The open menu covers the page's knobs: a press on the pads is one elsewhere.
    const juce::Point<float> on_the_pads { 400.0f, 300.0f };
    // Uses the free click_canvas on the editor, pressing at a canvas point outside the menu.
    click_canvas (*rig.editor, on_the_pads);
    EXPECT_FALSE (rig.menu().isVisible());
    EXPECT_TRUE (rig.box().menu_button->isVisible());
    EXPECT_FALSE (rig.box().close_button->isVisible());

    rig.click (*rig.box().save_button);
    ASSERT_TRUE (rig.dialog().isVisible());
    // A press on the dialog's own background, at a point local to the dialog, must not close it.
    rig.click_at (rig.dialog(), { 200.0f, 250.0f });
    EXPECT_TRUE (rig.dialog().isVisible()) << "a press on the dialog's own background keeps it";
    click_canvas (*rig.editor, on_the_pads);
    EXPECT_FALSE (rig.dialog().isVisible());

    // Opening the save dialog while the menu is open closes the menu.
    rig.click (*rig.box().menu_button);
    rig.click (*rig.box().save_button);
    EXPECT_FALSE (rig.menu().isVisible());
    EXPECT_TRUE (rig.dialog().isVisible());
}

TEST (VoicePresetControls, TheBoxFollowsTheEditedVoice)
{
    Voice_Preset_Rig rig;
    // With an empty loaded name, the label falls back to the voice's own name, "snare a".
    // Switching voice also closes the open menu.
    rig.set_loaded (Voice::Snare_A, "");
    rig.set_loaded (Voice::Cowbell, "Tight");
    rig.click (*rig.box().menu_button);

    rig.edit (Voice::Snare_A);
    EXPECT_EQ (rig.box().label, "snare a");
    EXPECT_FALSE (rig.menu().isVisible());

    rig.edit (Voice::Cowbell);
    EXPECT_EQ (rig.box().label, "tight");
}
} // namespace voice_preset_controls_test
} // namespace vamba::test
