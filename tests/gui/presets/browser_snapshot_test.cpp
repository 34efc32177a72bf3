/*
 * Drives the preset browser window into one state per test through real clicks, typing and
 * parameter changes, then compares a picture of the whole window with a stored reference. Each
 * test starts from the Browser_Window_Rig catalogue with Mine/Three loaded by SetUp, so the
 * current-preset marking is in every picture. The looks_like helper lets the editor context settle
 * before it takes the picture, so a reference is never compared against a half-drawn frame.
 */
#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/preset_search_component.h"
#include "tests/gui/editor/snapshots.h"
#include "tests/gui/presets/browser_rig.h"
#include "tests/gui/presets/delete_pack_holding_files.h"
#include "tests/gui/presets/put_back_import.h"

#include <gtest/gtest.h>

namespace browser_snapshot_test
{
using namespace vamba::gui::presets;

/** The browser window in its states, each checked against its reference picture. */
struct BrowserSnapshot : ::testing::Test, vamba::test::Browser_Window_Rig
{
    // Fails before the test body if the Mine pack's Three record is missing from the scan or does
    // not become the current preset, since load answers false in both cases.
    void SetUp() override { ASSERT_TRUE (load ("Mine", "Three")); }

    ::testing::AssertionResult looks_like (const char* name, juce::Component* typing_into = nullptr)
    {
        // A failed settle is returned as it is, with its own message, and no picture is taken.
        // When a field being typed into is given, it is passed to settle along with the editor
        // context.
        if (auto settled = vamba::test::settle (root().context, 60.0, typing_into); ! settled)
            return settled;
        return vamba::test::matches_reference (vamba::test::picture_of (*window), name);
    }
};

TEST_F (BrowserSnapshot, TheBrowserWithItsPacks)
{
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (looks_like ("browser_window"));
}

TEST_F (BrowserSnapshot, ASearch)
{
    auto* search = find<PresetSearchComponent>();
    ASSERT_NE (search, nullptr);
    search->textField.insertTextAtCaret ("t");
    // The picture waits until the browser state's searchQuery reads "t", because the typed text
    // reaches it only while messages run; without the wait it could show the list before
    // filtering.
    ASSERT_TRUE (vamba::test::run_messages_until ([&] { return state().searchQuery == "t"; }));
    EXPECT_TRUE (looks_like ("browser_search"));
}

TEST_F (BrowserSnapshot, TheDeleteQuestion)
{
    click (*find<juce::Component> ("presetDeleteB"));
    ASSERT_NE (find<ConfirmCancelPanel>(), nullptr);
    EXPECT_TRUE (find<ConfirmCancelPanel>()->isVisible());
    EXPECT_TRUE (looks_like ("browser_confirm_delete"));
}

TEST_F (BrowserSnapshot, TheDeleteQuestionOfAKitWithUnsavedChanges)
{
    auto* param = processor.getParameters()[0];
    // Moves the first parameter to the far side of 0.5 (to 0.9 from below, to 0.1 from at or
    // above), so its value changes whatever it held. The wait then holds until the dirty flag is
    // set, which is what makes this question differ from TheDeleteQuestion.
    param->setValueNotifyingHost (param->getValue() < 0.5f ? 0.9f : 0.1f);
    ASSERT_TRUE (vamba::test::run_messages_until ([&] { return processor.getState().nonParams.preset_dirty_state.get(); }));
    click (*find<juce::Component> ("presetDeleteB"));
    ASSERT_NE (find<ConfirmCancelPanel>(), nullptr);
    EXPECT_TRUE (find<ConfirmCancelPanel>()->isVisible());
    EXPECT_TRUE (looks_like ("browser_confirm_delete_unsaved"));
}

TEST_F (BrowserSnapshot, TheDeletePackQuestionNamingTheOtherFiles)
{
    vamba::test::ask_to_delete_mine_holding_files (*this);
    EXPECT_TRUE (looks_like ("browser_confirm_delete_pack"));
}

TEST_F (BrowserSnapshot, TheSaveNameQuestion)
{
    click (*find<juce::Component> ("presetSaveB"));
    ASSERT_NE (find<ConfirmCancelPanel>(), nullptr);
    find<ConfirmCancelPanel>()->textField.insertTextAtCaret ("Night Drive");
    EXPECT_EQ (find<ConfirmCancelPanel>()->textField.getText(), "Night Drive");
    EXPECT_TRUE (looks_like ("browser_save_name", &find<ConfirmCancelPanel>()->textField));
}

TEST_F (BrowserSnapshot, TheSavePanelWithThePackChooser)
{
    click (*find<juce::Component> ("presetSaveB"));
    ASSERT_NE (find<ConfirmCancelPanel>(), nullptr);
    find<ConfirmCancelPanel>()->textField.insertTextAtCaret ("Night Drive");
    // Confirming the typed name moves the window on to the next step of saving, the pack chooser
    // that the reference picture records.
    click (find<ConfirmCancelPanel>()->confirmButton);
    EXPECT_TRUE (looks_like ("browser_save_pack"));
}

TEST_F (BrowserSnapshot, ALongNoticeOnMoreLines)
{
    vamba::test::import_over_mine_put_back (*this);
    EXPECT_TRUE (looks_like ("browser_long_notice"));
}

TEST_F (BrowserSnapshot, TheColourFilterOpen)
{
    click (*find<juce::Component> ("presetFilterByC"));
    EXPECT_TRUE (looks_like ("browser_colour_filter"));
}
} // namespace browser_snapshot_test
