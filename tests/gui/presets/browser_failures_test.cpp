#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/pack_cell_component.h"
#include "gui/presets/pack_selector.h"
#include "gui/presets/path_shortening.h"
#include "gui/presets/shared_font_cache.h"
#include "presets/user_files.h"
#include "testing/keys.h"
#include "tests/gui/presets/browser_rig.h"

namespace browser_failures_test
{
using namespace vamba::gui::presets;

/** The browser on the rig's catalogue (packs Aaa, Empty, Mine, Zed), driven as a person does. */
struct BrowserFailures : ::testing::Test, vamba::test::Browser_Window_Rig
{
    ConfirmCancelPanel& panel() { return *find<ConfirmCancelPanel>(); }
    PackSelectionView& packView() { return *find<PackSelectionView>(); }
    juce::File pack_folder (const char* name) { return vamba::folders::preset_root().getChildFile (name); }

    /** Save button, the name, confirm: the pack question is up. */
    void ask_to_save (const char* name)
    {
        click (*find<juce::Component> ("presetSaveB"));
        panel().textField.insertTextAtCaret (name);
        click (panel().confirmButton);
        ASSERT_EQ (panel().title, "Select where to save your preset");
    }

    /** The pack whose card is selected in the pack chooser, by name; "" for none. */
    std::string selected_card()
    {
        for (auto* cell : packView().selector.cells)
            if (cell->getToggleState())
                return std::string (cell->pack->name);
        return {};
    }

    static mode_t mode_of (const juce::File& file)
    {
        struct stat info {};
        ::stat (file.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 0777;
    }
};

TEST_F (BrowserFailures, APresetThatCantBeDeletedIsSaidAndTheBrowserStaysOnIt)
{
    ASSERT_TRUE (load ("Mine", "Two"));
    click (*find<juce::Component> ("presetDeleteB"));
    {
        const vamba::presets::ScopedUserFileFailure readOnlyDisk { EROFS };
        click (panel().confirmButton);
    }

    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "Can't delete preset Two");
    EXPECT_EQ (panel().message, "the disk is read-only: " + pack_folder ("Mine").getFullPathName());
    EXPECT_TRUE (pack_folder ("Mine").getChildFile ("Two.orvelo").existsAsFile());
    EXPECT_EQ (current_name(), "Two") << "no INIT preset loaded after a delete that did nothing";
}

TEST_F (BrowserFailures, AFullDiskIsSaidWithItsReasonAndNothingIsSaved)
{
    ASSERT_TRUE (load ("Mine", "One"));
    ask_to_save ("Fresh");
    click (*packView().selector.cells[2]); // Mine
    {
        const vamba::presets::ScopedUserFileFailure fullDisk { ENOSPC };
        click (panel().confirmButton);
    }

    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "Can't save preset Fresh");
    EXPECT_EQ (panel().message, "no space left on the device: " + pack_folder ("Mine").getFullPathName());
    EXPECT_FALSE (pack_folder ("Mine").getChildFile ("Fresh.orvelo").exists());
    EXPECT_EQ (current_name(), "One");
}

TEST_F (BrowserFailures, AWriteProtectedPresetIsNotReplaced)
{
    const auto file = pack_folder ("Mine").getChildFile ("One.orvelo");
    const auto before = file.loadFileAsString();
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);

    ask_to_save ("One");
    click (*packView().selector.cells[2]); // Mine
    click (panel().confirmButton);

    // No overwrite question for a file that will not be replaced: the reason at once.
    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "Can't save preset One");
    EXPECT_EQ (panel().message, "One is write-protected: " + pack_folder ("Mine").getFullPathName());
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (mode_of (file), 0444u);
}

struct LoadCase
{
    const char* what;
    void (*spoil) (const juce::File&);
    const char* reason;
};

const LoadCase loadCases[] = {
    { "damaged", [] (const juce::File& f) { f.replaceWithText ("{\r\n    \"name\": \"Two\",\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"x\",\r\n  broken"); }, "the file is damaged" },
    { "removed", [] (const juce::File& f) { f.deleteFile(); }, "the file no longer exists" },
};

TEST_F (BrowserFailures, APresetThatCantBeLoadedIsSaidWithItsReason)
{
    for (const auto& [what, spoil, reason] : loadCases)
    {
        ASSERT_TRUE (load ("Mine", "One")) << what;
        state().isShowingBrowser = false;
        const auto* two = preset ("Mine", "Two");
        ASSERT_NE (two, nullptr);
        spoil (pack_folder ("Mine").getChildFile ("Two.orvelo"));

        state().loadPreset (*two);

        EXPECT_TRUE (state().isShowingBrowser.get()) << what;
        EXPECT_TRUE (panel().isVisible()) << what;
        EXPECT_EQ (panel().title, "Can't load preset Two") << what;
        EXPECT_EQ (panel().message, reason) << what;
        EXPECT_EQ (current_name(), "One") << what;
        click (panel().confirmButton);
        add_pack ("Mine", { "One", "Two", "Three" });
        state().reloadDatabase();
    }
}

TEST_F (BrowserFailures, TheSaveQuestionNamesThePackItSavesToAndEnterSavesThere)
{
    // A first save into "Mine" makes it the pack the next save question starts on.
    ask_to_save ("First");
    click (*packView().selector.cells[2]);
    click (panel().confirmButton);
    ASSERT_TRUE (pack_folder ("Mine").getChildFile ("First.orvelo").existsAsFile());

    ask_to_save ("Second");
    EXPECT_EQ (panel().message, "Mine");
    EXPECT_EQ (selected_card(), "Mine");
    EXPECT_EQ (state().getChosenPack(), pack ("Mine"));

    ASSERT_TRUE (vamba::test::press_key (*editor, juce::KeyPress::returnKey));
    EXPECT_TRUE (pack_folder ("Mine").getChildFile ("Second.orvelo").existsAsFile());
    EXPECT_FALSE (pack_folder ("Aaa").getChildFile ("Second.orvelo").exists());
}

TEST_F (BrowserFailures, PickingAnotherPackKeepsTheLineAndTheCardTogether)
{
    ask_to_save ("Kit");
    EXPECT_EQ (panel().message, juce::String (selected_card()));
    click (*packView().selector.cells[3]);
    EXPECT_EQ (panel().message, "Zed");
    EXPECT_EQ (selected_card(), "Zed");
    click (panel().confirmButton);
    EXPECT_TRUE (pack_folder ("Zed").getChildFile ("Kit.orvelo").existsAsFile());
}

TEST (PathShortening, ALongPathLosesWholeLeadingFoldersBehindDots)
{
    const juce::ScopedJuceInitialiser_GUI messageManager;
    const auto font = juce::Font (SharedFontCache::getInstance().regular).withHeight (26.0f);
    const juce::String reason = "no space left on the device: ";
    const juce::String path = "/home/someone/.local/share/ORVELO Audio/presets/Vamba/A Pack With A Long Name";
    const auto width = font.getStringWidthFloat (reason + ".../Vamba/A Pack With A Long Name") + 1.0f;

    EXPECT_EQ (shortenPathToFit (reason + path, font, width), reason + ".../Vamba/A Pack With A Long Name");
    EXPECT_EQ (shortenPathToFit (reason + path, font, 100000.0f), reason + path) << "what fits stays whole";
    EXPECT_EQ (shortenPathToFit ("a line without a path that is far too long", font, 10.0f), "a line without a path that is far too long");
    EXPECT_EQ (shortenPathToFit (reason + path, font, 1.0f), reason + ".../A Pack With A Long Name") << "the last name stays whole";
}
} // namespace browser_failures_test
