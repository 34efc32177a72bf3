/*
 * Tests the panel that the preset browser uses to ask for a preset name or a pack name, driven the
 * way a person meets it: a click opens the question and keys answer it. The NameQuestionKeys
 * fixture, built on Preset_Packs, opens the save question from the top bar's save button or the
 * new-pack question from the packs menu's create button. It looks the panel up in the editor tree
 * each time it is needed. The tests check keyboard focus, the text typed, what Return and Escape
 * do, the files left on disk, and the note shown once a name reaches its length limit. Saved
 * pictures record the panel at each step.
 */
#include <gtest/gtest.h>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/preset_packs_menu.h"
#include "gui/presets/solid_svg_button.h"
#include "platform/folders.h"
#include "testing/gui_probe.h"
#include "testing/keys.h"
#include "testing/pictures.h"
#include "tests/gui/sections/top_bar/preset_packs_rig.h"

namespace vamba::test
{
namespace name_question_keys
{
    /** The browser's questions as a person meets them: opened by a click in the window, answered
        from the keyboard. */
    struct NameQuestionKeys : Preset_Packs
    {
        // Searches the editor's component tree on every call instead of keeping a pointer, so each
        // check sees the panel as it is now. An absent panel is recorded as a non-fatal failure.
        gui::presets::ConfirmCancelPanel& panel()
        {
            auto* found = find_in<gui::presets::ConfirmCancelPanel> (open->editor->root_editor);
            EXPECT_NE (found, nullptr);
            return *found;
        }

        // key passes on press_key's result, which the tests expect to be true for Return and
        // Escape. type passes on type_text's count, which is 8 for "My Sound" in the first test.
        bool key (int code) { return press_key (*open->editor, code); }
        int type (const juce::String& text) { return type_text (*open->editor, text); }

        // getChosenPack is replaced before the click, so when the save flow reaches its pack
        // question it answers with the pack of preset c1. saved() below looks in Zy3 for the
        // result.
        void ask_for_the_preset_name()
        {
            // The save flow then asks for the pack: this one is chosen.
            browser().getChosenPack = [this] { return preset ("c1").pack; };
            open->click (*bar().save_button);
            ASSERT_TRUE (panel().isShowing());
        }

        // Setting isShowingBrowser puts the packs menu on screen. The asserts check that the menu
        // was found and is showing before its create button is clicked, and that the click raised
        // the panel.
        void ask_for_a_pack_name()
        {
            browser().isShowingBrowser = true;
            auto* packs = find_in<gui::presets::PresetPacksMenu> (open->editor->root_editor);
            ASSERT_NE (packs, nullptr);
            ASSERT_TRUE (packs->isShowing());
            open->click (*packs->createButton);
            ASSERT_TRUE (panel().isShowing());
        }

        // The file a preset saved under this name should become: the name plus ".orvelo" inside
        // pack folder Zy3 of the rig's root, e.g. "My Sound" gives Zy3/My Sound.orvelo.
        juce::File saved (const char* name) { return root().getChildFile ("Zy3").getChildFile (juce::String (name) + ".orvelo"); }
        // A pack created by name is expected as a folder directly under the preset root.
        juce::File pack_folder (const char* name) { return folders::preset_root().getChildFile (name); }
    };

    /** How many pixels of the note's area beside the text field differ from the box behind it. */
    int lit_pixels_beside_the_field (gui::presets::ConfirmCancelPanel& panel)
    {
        const auto field = panel.textField.getBounds();
        // Snapshots a strip 180 wide and as tall as the field, starting 8 units right of the
        // field's right edge. The scale of 1.0 makes one image pixel one component unit.
        const auto image = panel.createComponentSnapshot ({ field.getRight() + 8, field.getY(), 180, field.getHeight() }, false, 1.0f);
        // The strip's top-left pixel is taken as the colour of the box, so the count depends on
        // the note never covering that corner.
        const auto box = image.getPixelAt (0, 0);
        int lit = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > box.getBrightness() + 0.2f ? 1 : 0;
        return lit;
    }
} // namespace name_question_keys

using name_question_keys::NameQuestionKeys;
using name_question_keys::lit_pixels_beside_the_field;

TEST_F (NameQuestionKeys, ThePresetNameIsTypedAtOnceAndReturnAnswersBothQuestions)
{
    ask_for_the_preset_name();
    // The field takes focus as soon as the question opens, so typing needs no click first.
    EXPECT_TRUE (panel().textField.hasKeyboardFocus (false));

    EXPECT_EQ (type ("My Sound"), 8);
    EXPECT_EQ (panel().textField.getText(), "My Sound");
    save_picture (*panel().getParentComponent(), "preset_save_question_focused");
    // Return on the name question leads on to the pack question instead of closing the panel.
    EXPECT_TRUE (key (juce::KeyPress::returnKey));

    // The pack question has no field: the panel holds the focus, and Return confirms it too.
    ASSERT_TRUE (panel().isShowing());
    EXPECT_FALSE (panel().textField.isVisible());
    save_picture (*panel().getParentComponent(), "preset_save_pack_question");
    EXPECT_TRUE (key (juce::KeyPress::returnKey));

    // Only the second Return closes the panel and writes the preset under the typed name.
    EXPECT_FALSE (panel().isShowing());
    EXPECT_TRUE (saved ("My Sound").existsAsFile());
}

TEST_F (NameQuestionKeys, EscapeCancelsTheNameAndThePackQuestion)
{
    ask_for_the_preset_name();
    type ("Never");
    // Escape on the name question closes the panel at once, without reaching the pack question.
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (panel().isShowing());

    // The second round gets past the name to the pack question, to show that Escape cancels there
    // as well.
    ask_for_the_preset_name();
    type ("Never");
    key (juce::KeyPress::returnKey);
    ASSERT_TRUE (panel().isShowing());
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (panel().isShowing());

    // Neither cancel leaves a file behind.
    EXPECT_FALSE (saved ("Never").exists());
    EXPECT_TRUE (browser().isShowingBrowser.get()); // the browser itself stays
}

TEST_F (NameQuestionKeys, APackNameIsTypedAtOnceReturnCreatesAndEscapeCancels)
{
    ask_for_a_pack_name();
    EXPECT_TRUE (panel().textField.hasKeyboardFocus (false));
    type ("Fresh");
    save_picture (panel(), "pack_name_question_focused");
    EXPECT_TRUE (key (juce::KeyPress::returnKey));
    // Unlike the save flow, one Return here both creates the folder and closes the panel.
    EXPECT_FALSE (panel().isShowing());
    EXPECT_TRUE (pack_folder ("Fresh").isDirectory());

    ask_for_a_pack_name();
    EXPECT_TRUE (panel().textField.hasKeyboardFocus (false));
    EXPECT_EQ (panel().textField.getText(), ""); // nothing carried over
    type ("Stale");
    // Escape after typing must create no folder under the typed name.
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (panel().isShowing());
    EXPECT_FALSE (pack_folder ("Stale").exists());
}

TEST_F (NameQuestionKeys, TheNameFieldStopsAtItsLimitAndSaysSo)
{
    // The test follows the panel's own limit, whatever its value. With a limit of L, the first
    // step types L - 1 characters and the second types the remaining 41 - L, of which only one is
    // kept.
    const int limit = gui::presets::ConfirmCancelPanel::maxTextLength;
    ask_for_a_pack_name();
    const auto name = juce::String::repeatedString ("abcdefghij", 4); // 40 characters

    type (name.substring (0, limit - 1));
    EXPECT_FALSE (panel().isTextAtLimit());
    // Below the limit, no pixel beside the field stands out from the box.
    EXPECT_EQ (lit_pixels_beside_the_field (panel()), 0);

    type (name.substring (limit - 1));
    // The field drops every character past the limit and keeps the first L.
    EXPECT_EQ (panel().textField.getText(), name.substring (0, limit));
    EXPECT_TRUE (panel().isTextAtLimit());
    // More than 20 lit pixels show that the note is drawn beside the field.
    EXPECT_GT (lit_pixels_beside_the_field (panel()), 20);
    save_picture (panel(), "pack_name_at_its_limit");

    // One character less and the note goes.
    key (juce::KeyPress::backspaceKey);
    EXPECT_FALSE (panel().isTextAtLimit());
    EXPECT_EQ (lit_pixels_beside_the_field (panel()), 0);
}
} // namespace vamba::test
