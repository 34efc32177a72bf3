/*
 * Drives the voice-preset save dialog through the editor's keyboard handling: typing into the
 * focused name field, Return to save, Escape to close, and Return or Escape as answers to the
 * overwrite question. Files are looked up in the Kick_A folder, since these tests save without
 * choosing a voice, and their existence or modification time tells whether anything was written.
 */
#include <gtest/gtest.h>

#include "presets/voice_presets.h"
#include "testing/keys.h"
#include "testing/pictures.h"
#include "tests/gui/sections/mix_page/mix_page_rig.h"

namespace vamba::test
{
namespace voice_preset_keys
{
    /** The mix page's voice-preset save dialog, opened by its button and answered from the keyboard. */
    struct Keys_Rig : Mix_Page_Rig
    {
        gui::Voice_Preset_Box& box() { return *page->voice_preset_box; }
        gui::Voice_Preset_Save_Dialog& dialog() { return *page->voice_preset_save_dialog; }
        juce::File file (Voice v, const juce::String& name)
        {
            return rig.processor.get_voice_presets().get_voice_presets_dir (v).getChildFile (name + ".vambavoicepreset");
        }

        void open_dialog()
        {
            click (*box().save_button);
            // ASSERT in a void helper ends only the helper, so a test goes on after a failed open
            // and its later checks fail instead.
            ASSERT_TRUE (dialog().isVisible());
        }

        // Answers what press_key reports for the key sent to the editor; the tests expect true for
        // keys the dialog handles.
        bool key (int code) { return press_key (*editor, code); }
    };
} // namespace voice_preset_keys

using voice_preset_keys::Keys_Rig;

TEST (VoicePresetKeys, TheOpenedDialogTakesWhatIsTypedAndReturnSavesIt)
{
    Keys_Rig rig;
    rig.open_dialog();
    EXPECT_TRUE (rig.dialog().name_editor.hasKeyboardFocus (false));

    // type_text answers how many keystrokes were taken, 9 for "Deep Kick", and the field keeps the
    // name in lower case.
    EXPECT_EQ (type_text (*rig.editor, "Deep Kick"), 9);
    EXPECT_EQ (rig.dialog().name_editor.getText(), "deep kick");
    save_picture (rig.dialog(), "voice_preset_save_dialog_focused");
    EXPECT_TRUE (rig.key (juce::KeyPress::returnKey));

    EXPECT_TRUE (rig.file (Voice::Kick_A, "deep kick").existsAsFile());
    EXPECT_FALSE (rig.dialog().isVisible());
}

TEST (VoicePresetKeys, EscapeClosesTheDialogWithoutSaving)
{
    Keys_Rig rig;
    rig.open_dialog();
    type_text (*rig.editor, "gone");
    EXPECT_TRUE (rig.key (juce::KeyPress::escapeKey));

    EXPECT_FALSE (rig.dialog().isVisible());
    EXPECT_FALSE (rig.file (Voice::Kick_A, "gone").exists());
}

TEST (VoicePresetKeys, ReopeningFocusesAnEmptyFieldAgain)
{
    Keys_Rig rig;
    rig.open_dialog();
    type_text (*rig.editor, "first");
    rig.key (juce::KeyPress::escapeKey);

    rig.open_dialog();
    EXPECT_TRUE (rig.dialog().name_editor.hasKeyboardFocus (false));
    // Escape must also clear the field, so the second opening starts empty instead of with
    // "first".
    EXPECT_EQ (rig.dialog().name_editor.getText(), "");
    type_text (*rig.editor, "second");
    EXPECT_EQ (rig.dialog().name_editor.getText(), "second");
}

TEST (VoicePresetKeys, TheOverwriteQuestionAnswersReturnAndEscape)
{
    struct Case
    {
        const char* name;
        int key;
        bool overwritten;
    };
    const Case cases[] = {
        { "Return confirms", juce::KeyPress::returnKey, true },
        { "Escape cancels", juce::KeyPress::escapeKey, false },
    };

    for (const auto& [name, key, overwritten] : cases)
    {
        Keys_Rig rig;
        const auto file = rig.file (Voice::Kick_A, "punch");
        // Each case starts from a fresh rig with a "punch" preset written directly through the
        // store, so the typed name already exists.
        ASSERT_TRUE (rig.rig.processor.get_voice_presets().save_preset (Voice::Kick_A, file)) << name;
        // An old modification time is set so an overwrite shows as a changed time even when the
        // rewritten bytes are the same.
        ASSERT_TRUE (file.setLastModificationTime (juce::Time (2020, 0, 1, 0, 0))) << name;
        const auto before = file.getLastModificationTime();

        rig.open_dialog();
        type_text (*rig.editor, "punch");
        rig.key (juce::KeyPress::returnKey);
        ASSERT_FALSE (rig.dialog().pending_overwrite.isEmpty()) << name;
        ASSERT_TRUE (rig.dialog().isVisible()) << name;

        EXPECT_TRUE (rig.key (key)) << name;
        EXPECT_FALSE (rig.dialog().isVisible()) << name;
        // The time changes only when Return overwrote the file; Escape must leave it untouched.
        EXPECT_EQ (file.getLastModificationTime() != before, overwritten) << name;
    }
}
} // namespace vamba::test
