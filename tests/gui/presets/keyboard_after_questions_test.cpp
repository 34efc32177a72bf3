/*
 * Tests how the preset browser's questions answer the keyboard inside an editor on the desktop.
 * Return and Escape confirm or dismiss a ConfirmCancelPanel, the focus returns where it was, and
 * nothing is left to act on a later key. Questions wraps an Open_Top_Bar: it finds the panel and
 * the browser state in the root editor and sends key presses and typed text to the editor.
 * find_pack_cell searches the component tree depth first for a pack cell by name, and
 * open_modal_windows counts modal components, so a stray file chooser would show. The tests use
 * either a fresh empty home or the Preset_Packs fixture.
 */
#include <gtest/gtest.h>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/pack_cell_component.h"
#include "gui/presets/pack_selector.h"
#include "gui/presets/preset_packs_menu.h"
#include "gui/presets/presets_editor_overlay.h"
#include "gui/presets/preset_search_component.h"
#include "platform/folders.h"
#include "testing/gui_probe.h"
#include "testing/isolated_home.h"
#include "testing/keys.h"
#include "tests/gui/sections/top_bar/preset_packs_rig.h"

namespace vamba::test
{
namespace keyboard_after_questions
{
    // Each child is checked itself before its subtree, and the first match in child order is
    // returned; a cell whose pack is null never matches.
    gui::presets::PackCellComponent* find_pack_cell (juce::Component& parent, std::string_view name)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* cell = dynamic_cast<gui::presets::PackCellComponent*> (child); cell != nullptr && cell->pack != nullptr && cell->pack->name == name)
                return cell;
            if (auto* found = find_pack_cell (*child, name))
                return found;
        }
        return nullptr;
    }

    // A file chooser opened as a modal window would raise this count above 0.
    int open_modal_windows() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    /** The browser's questions answered from the keyboard, in an editor on the desktop. */
    struct Questions
    {
        explicit Questions (Open_Top_Bar& opened) : open (opened) {}

        gui::presets::ConfirmCancelPanel& panel()
        {
            // Searches the root editor afresh on each call, so the panel is found wherever it is
            // attached at that moment.
            auto* found = find_in<gui::presets::ConfirmCancelPanel> (open.editor->root_editor);
            EXPECT_NE (found, nullptr);
            return *found;
        }
        gui::presets::PresetsUIState& browser() { return open.editor->root_editor.presets_state; }
        bool key (int code) { return press_key (*open.editor, code); }
        // Acts on the whole editor; the tests read the result as the number of characters taken,
        // for example 4 for "Mine".
        int type (const juce::String& text) { return type_text (*open.editor, text); }

        // Held by reference, so the Open_Top_Bar must outlive this Questions.
        Open_Top_Bar& open;
    };
} // namespace keyboard_after_questions

using keyboard_after_questions::find_pack_cell;
using keyboard_after_questions::open_modal_windows;
using keyboard_after_questions::Questions;

TEST (KeyboardAfterQuestions, AFreshSaveAnsweredWithReturnLeavesAThirdReturnNothingToDo)
{
    // A machine without packs: the save asks for the name, then for the name of a first pack.
    IsolatedHome::empty();
    // The home is emptied before the editor opens, so the editor starts with no pack and the save
    // has to ask for a first one.
    Open_Top_Bar open;
    Questions questions { open };
    // Recorded before any question, so the last check can accept the focus returning here.
    auto* focused_before = juce::Component::getCurrentlyFocusedComponent();

    open.click (*open.bar().presets_bar.save_button);
    ASSERT_TRUE (questions.panel().isShowing());
    EXPECT_EQ (questions.type ("Mine"), 4);
    EXPECT_TRUE (questions.key (juce::KeyPress::returnKey));
    ASSERT_TRUE (questions.panel().isShowing()) << "the question of the first pack";
    // The second question offers "User" as the first pack's name, and Return accepts it unchanged.
    EXPECT_EQ (questions.panel().textField.getText(), "User");
    EXPECT_TRUE (questions.key (juce::KeyPress::returnKey));
    ASSERT_FALSE (questions.panel().isShowing());
    const auto pack = folders::preset_root().getChildFile ("User");
    ASSERT_TRUE (pack.getChildFile ("Mine.orvelo").existsAsFile());

    // Nothing asks any more: Return does nothing, wherever the focus went back to.
    questions.key (juce::KeyPress::returnKey);
    // Pumps the message loop, so any asynchronous work started by the third Return has run before
    // the checks.
    run_messages_for (100);
    EXPECT_EQ (open_modal_windows(), 0) << "no file chooser";
    EXPECT_EQ (questions.browser().fileChooser, nullptr);
    EXPECT_FALSE (questions.panel().isShowing());
    // Exactly one .orvelo file shows that the third Return did not save again.
    EXPECT_EQ (pack.getNumberOfChildFiles (juce::File::findFiles, "*.orvelo"), 1) << "saved once";
    EXPECT_TRUE (questions.browser().isShowingBrowser.get());

    auto* focused_after = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_TRUE (focused_after == focused_before || focused_after == &open.editor->root_editor)
        << "the focus went to " << (focused_after != nullptr ? focused_after->getName() : juce::String ("nothing"));
    EXPECT_EQ (dynamic_cast<juce::Button*> (focused_after), nullptr) << "no button holds the focus";
}

TEST_F (Preset_Packs, AQuestionGivesTheFocusBackToTheSearchFieldItWasOpenedFrom)
{
    Questions questions { *open };
    load ("a1");
    browser().isShowingBrowser = true;
    auto* search = find_in<gui::presets::PresetSearchComponent> (open->editor->root_editor);
    ASSERT_NE (search, nullptr);
    auto* delete_button = find_in<juce::Button> (open->editor->root_editor, "presetDeleteB");
    ASSERT_NE (delete_button, nullptr);

    struct Answer
    {
        const char* how;
        int key;
    };
    // Escape runs first, on a1, and Return second, on a2, each on its own preset, so the file
    // checks after the loop show which key deleted.
    for (const auto answer : { Answer { "Escape", juce::KeyPress::escapeKey }, Answer { "Return", juce::KeyPress::returnKey } })
    {
        load (answer.key == juce::KeyPress::escapeKey ? "a1" : "a2");
        // Clicking the search field gives it the focus that the question must take and later give
        // back.
        open->click (search->textField);
        ASSERT_TRUE (search->textField.hasKeyboardFocus (false));
        open->click (*delete_button);
        ASSERT_TRUE (questions.panel().isShowing()) << answer.how;
        EXPECT_FALSE (search->textField.hasKeyboardFocus (false)) << "the question takes the keys";

        EXPECT_TRUE (questions.key (answer.key)) << answer.how;
        EXPECT_FALSE (questions.panel().isShowing()) << answer.how;
        EXPECT_TRUE (search->textField.hasKeyboardFocus (false)) << answer.how;
    }
    EXPECT_TRUE (root().getChildFile ("Zy1/a1.orvelo").existsAsFile()) << "Escape deleted nothing";
    EXPECT_FALSE (root().getChildFile ("Zy1/a2.orvelo").existsAsFile()) << "Return deleted";
    EXPECT_TRUE (browser().isShowingBrowser.get());
}

TEST_F (Preset_Packs, ReturnConfirmsAPackPickedWithTheMouse)
{
    Questions questions { *open };
    open->click (*bar().save_button);
    questions.type ("Picked");
    questions.key (juce::KeyPress::returnKey);
    auto* view = find_in<gui::presets::PackSelectionView> (open->editor->root_editor);
    ASSERT_NE (view, nullptr);
    ASSERT_TRUE (view->isShowing());

    // Searches only the pack chooser's selector, so a cell of the same name elsewhere in the
    // browser is not picked.
    auto* zy3 = find_pack_cell (view->selector, "Zy3");
    ASSERT_NE (zy3, nullptr) << "the pack chooser offers Zy3";
    open->click (*zy3);
    // Picking a pack with the mouse puts its name into the question's message; Return must then
    // confirm that pick.
    EXPECT_EQ (questions.panel().message, "Zy3");

    EXPECT_TRUE (questions.key (juce::KeyPress::returnKey));
    EXPECT_FALSE (questions.panel().isShowing());
    EXPECT_TRUE (root().getChildFile ("Zy3/Picked.orvelo").existsAsFile());
}

TEST_F (Preset_Packs, EscapeClosesTheBrowserAfterAnOpenQuestion)
{
    Questions questions { *open };
    open->click (*bar().browser_button);
    ASSERT_TRUE (browser().isShowingBrowser.get());

    // An open question goes first, then the browser.
    open->click (*find_in<gui::presets::PresetPacksMenu> (open->editor->root_editor)->createButton);
    ASSERT_TRUE (questions.panel().isShowing());
    EXPECT_TRUE (questions.key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (questions.panel().isShowing());
    EXPECT_TRUE (browser().isShowingBrowser.get());

    // Escape closes one layer per press: the first closed the question, this one closes the
    // browser and hides the overlay.
    EXPECT_TRUE (questions.key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (browser().isShowingBrowser.get());
    EXPECT_FALSE (open->editor->root_editor.presets_overlay.isVisible());

    // Typed into the search field, Escape closes it as well.
    open->click (*bar().browser_button);
    ASSERT_TRUE (browser().isShowingBrowser.get());
    auto* search = find_in<gui::presets::PresetSearchComponent> (open->editor->root_editor);
    open->click (search->textField);
    // With text typed into the search field, the next Escape must still close the browser.
    questions.type ("a");
    EXPECT_TRUE (questions.key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (browser().isShowingBrowser.get());
}
} // namespace vamba::test
