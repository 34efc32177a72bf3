#include "gui/presets/confirm_panel.h"
#include "gui/presets/preset_search.h"
#include "tests/gui/presets/browser_rig.h"
#include "tests/gui/shell/snapshots.h"

#include <gtest/gtest.h>

namespace browser_snapshot_test
{
using namespace vamba::gui::presets;

/** Pictures of the browser window for looking at, written only when VAMBA_SNAPSHOT_DIR is set. */
struct BrowserSnapshot : ::testing::Test, vamba::test::Browser_Window_Rig
{
    void SetUp() override
    {
        folder = vamba::test::snapshot_folder();
        if (! folder)
            GTEST_SKIP() << "VAMBA_SNAPSHOT_DIR is not set";
        load ("Mine", "Three");
    }

    void snap (const char* name)
    {
        vamba::test::run_message_loop (50);
        vamba::test::write_snapshot (*window, *folder, name);
    }

    std::optional<juce::File> folder;
};

TEST_F (BrowserSnapshot, TheBrowserWithItsPacks)
{
    snap ("browser_window.png");
}

TEST_F (BrowserSnapshot, ASearch)
{
    auto* search = find<PresetSearchComponent>();
    search->textField.insertTextAtCaret ("t");
    vamba::test::dispatch_until ([&] { return state().searchQuery == "t"; });
    snap ("browser_search.png");
}

TEST_F (BrowserSnapshot, TheDeleteQuestion)
{
    click (*find<juce::Component> ("presetDeleteB"));
    snap ("browser_confirm_delete.png");
}

TEST_F (BrowserSnapshot, TheSaveNameQuestion)
{
    click (*find<juce::Component> ("presetSaveB"));
    find<ConfirmCancelPanel>()->textField.insertTextAtCaret ("Night Drive");
    snap ("browser_save_name.png");
}

TEST_F (BrowserSnapshot, TheSavePanelWithThePackChooser)
{
    click (*find<juce::Component> ("presetSaveB"));
    find<ConfirmCancelPanel>()->textField.insertTextAtCaret ("Night Drive");
    click (find<ConfirmCancelPanel>()->confirmButton);
    snap ("browser_save_pack.png");
}

TEST_F (BrowserSnapshot, TheColourFilterOpen)
{
    click (*find<juce::Component> ("presetFilterByC"));
    snap ("browser_colour_filter.png");
}
} // namespace browser_snapshot_test
