/*
 * Tests the preset browser when the disk fails or files change under it. The cases are a delete on
 * a read-only disk, a save over a write-protected file, and loads of a damaged or removed preset.
 * They also cover saves that fail on a full disk, whether or not the save had to make the pack
 * folder, and a save that writes but cannot be read back. Failures come from scoped objects
 * carrying an errno, which stand only around the confirm click. Each test checks the panel's title
 * and message, the files on disk and the current preset, and failed saves must also leave a
 * warning in the log files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/pack_cell_component.h"
#include "gui/presets/pack_selector.h"
#include "gui/presets/path_shortening.h"
#include "gui/presets/shared_font_cache.h"
#include "testing/keys.h"
#include "tests/gui/presets/browser_rig.h"
#include "tests/support/read_back_failure.h"
#include "tests/support/user_file_failure.h"

namespace browser_failures_test
{
using namespace vamba::gui::presets;

/** The browser on the rig's catalogue (packs Aaa, Empty, Mine, Zed), driven as a person does. */
struct BrowserFailures : ::testing::Test, vamba::test::Browser_Window_Rig
{
    ConfirmCancelPanel& panel() { return *find<ConfirmCancelPanel>(); }
    PackSelectionView& packView() { return *find<PackSelectionView>(); }
    // The folder of a pack is its name directly under the preset root.
    juce::File pack_folder (const char* name) { return vamba::folders::preset_root().getChildFile (name); }

    /** Save button, the name, confirm: the pack question is up. */
    void ask_to_save (const char* name)
    {
        click (*find<juce::Component> ("presetSaveB"));
        panel().textField.insertTextAtCaret (name);
        click (panel().confirmButton);
        // An ASSERT in a void helper returns only from the helper; the calling test carries on
        // after a failure.
        ASSERT_EQ (panel().title, "Select where to save your preset");
    }

    /** The pack whose card is selected in the pack chooser, by name; "" for none. */
    std::string selected_card()
    {
        // Returns the name of the first card that is toggled on.
        for (auto* cell : packView().selector.cells)
            if (cell->getToggleState())
                return std::string (cell->pack->name);
        return {};
    }

    static mode_t mode_of (const juce::File& file)
    {
        // Zero-initialised, so if ::stat fails the mode reads 0 rather than leftover bytes.
        struct stat info {};
        ::stat (file.getFullPathName().toRawUTF8(), &info);
        // The mask keeps the permission bits and drops the file type bits: a regular read-only
        // file's 0100444 gives 0444.
        return info.st_mode & 0777;
    }
};

TEST_F (BrowserFailures, APresetThatCantBeDeletedIsSaidAndTheBrowserStaysOnIt)
{
    ASSERT_TRUE (load ("Mine", "Two"));
    click (*find<juce::Component> ("presetDeleteB"));
    {
        // The read-only failure stands only during the confirm click; the checks after it run on a
        // working disk.
        const vamba::test::ScopedUserFileFailure readOnlyDisk { EROFS };
        click (panel().confirmButton);
    }

    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "Can't delete preset Two");
    // The message gives the reason, a colon and a space, then the folder's full path.
    EXPECT_EQ (panel().message, "the disk is read-only: " + pack_folder ("Mine").getFullPathName());
    // The file is still there, so the delete really did nothing.
    EXPECT_TRUE (pack_folder ("Mine").getChildFile ("Two.orvelo").existsAsFile());
    EXPECT_EQ (current_name(), "Two") << "no INIT preset loaded after a delete that did nothing";
}

TEST_F (BrowserFailures, AWriteProtectedPresetIsNotReplaced)
{
    const auto file = pack_folder ("Mine").getChildFile ("One.orvelo");
    const auto before = file.loadFileAsString();
    // Read-only for everyone, so the save cannot replace the file.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);

    ask_to_save ("One");
    click (*packView().selector.cells[2]); // Mine
    click (panel().confirmButton);

    // No overwrite question for a file that will not be replaced: the reason at once.
    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "Can't save preset One");
    EXPECT_EQ (panel().message, "One is write-protected: " + pack_folder ("Mine").getFullPathName());
    EXPECT_EQ (file.loadFileAsString(), before);
    // The save did not change the file's permissions to get past the protection.
    EXPECT_EQ (mode_of (file), 0444u);
}

// One load failure: spoil damages the preset file on disk before the load, and reason is the
// message the panel must show.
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
        // Each case loads One first, so current_name has a known value to stay on.
        ASSERT_TRUE (load ("Mine", "One")) << what;
        // Cleared so the test can see the failed load bring the browser back up.
        state().isShowingBrowser = false;
        // The record is taken before the file is spoiled, the way an earlier scan still holds it.
        const auto* two = preset ("Mine", "Two");
        ASSERT_NE (two, nullptr);
        spoil (pack_folder ("Mine").getChildFile ("Two.orvelo"));

        state().loadPreset (*two);

        EXPECT_TRUE (state().isShowingBrowser.get()) << what;
        EXPECT_TRUE (panel().isVisible()) << what;
        EXPECT_EQ (panel().title, "Can't load preset Two") << what;
        EXPECT_EQ (panel().message, reason) << what;
        EXPECT_EQ (current_name(), "One") << what;
        // Dismisses the panel, restores Mine with One, Two and Three, and rescans, so the next
        // case finds an intact Two.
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
    // Before any pick, the question's message names the pack the save will go to.
    EXPECT_EQ (panel().message, "Mine");
    EXPECT_EQ (selected_card(), "Mine");
    EXPECT_EQ (state().getChosenPack(), pack ("Mine"));

    // Return confirms the question the same way the confirm button does.
    ASSERT_TRUE (vamba::test::press_key (*editor, juce::KeyPress::returnKey));
    EXPECT_TRUE (pack_folder ("Mine").getChildFile ("Second.orvelo").existsAsFile());
    EXPECT_FALSE (pack_folder ("Aaa").getChildFile ("Second.orvelo").exists());
}

TEST_F (BrowserFailures, PickingAnotherPackKeepsTheLineAndTheCardTogether)
{
    ask_to_save ("Kit");
    // The line and the selected card agree before any pick.
    EXPECT_EQ (panel().message, juce::String (selected_card()));
    click (*packView().selector.cells[3]);
    EXPECT_EQ (panel().message, "Zed");
    EXPECT_EQ (selected_card(), "Zed");
    click (panel().confirmButton);
    EXPECT_TRUE (pack_folder ("Zed").getChildFile ("Kit.orvelo").existsAsFile());
}

/** The lines of the log files that hold the text. */
std::vector<std::string> logged_lines_with (const std::string& text)
{
    std::vector<std::string> found;
    // Only .log files directly inside the log folder are read (not subfolders); every line holding
    // the text is kept.
    for (const auto& file : vamba::folders::log_folder().findChildFiles (juce::File::findFiles, false, "*.log"))
    {
        juce::StringArray lines;
        file.readLines (lines);
        for (const auto& line : lines)
            if (line.contains (text))
                found.push_back (line.toStdString());
    }
    return found;
}

/** Every line holding the text is a warning, and there is one. */
::testing::AssertionResult logged_as_warning (const std::string& text)
{
    const auto lines = logged_lines_with (text);
    // No matching line is a failure, so an empty log cannot pass.
    if (lines.empty())
        return ::testing::AssertionFailure() << "no log line holds \"" << text << "\"";
    for (const auto& line : lines)
        if (line.find ("] [warning] ") == std::string::npos)
            return ::testing::AssertionFailure() << "not a warning: " << line;
    return ::testing::AssertionSuccess();
}

struct FolderCase
{
    const char* label;
    const char* pack;       // where the save goes
    bool removedFirst;      // the pack's folder removed after the scan, so the save makes it again
    bool stays;             // the folder is there after the failed save
};

const FolderCase folderCases[] = {
    { "a pack folder that was there", "Empty", false, true },
    { "a pack folder removed after the scan", "Mine", true, false },
};

TEST_F (BrowserFailures, AFailedSaveLeavesNoFolderItMade)
{
    // Empty's folder existed before, so it must stay. Mine's is removed after the scan, so the
    // save makes it again, and the failure must remove it.
    for (const auto& c : folderCases)
    {
        if (c.removedFirst)
        {
            ASSERT_TRUE (pack_folder (c.pack).deleteRecursively()) << c.label;
        }
        ask_to_save ("Fresh");
        // Clicks the card whose pack name matches the case.
        for (auto* cell : packView().selector.cells)
            if (cell->pack->name == std::string_view (c.pack))
                click (*cell);
        ASSERT_EQ (panel().message, c.pack) << c.label;
        {
            const vamba::test::ScopedUserFileFailure fullDisk { ENOSPC };
            click (panel().confirmButton);
        }

        EXPECT_EQ (panel().title, "Can't save preset Fresh") << c.label;
        // The folder's presence after the failure must match stays.
        EXPECT_EQ (pack_folder (c.pack).isDirectory(), c.stays) << c.label;
        EXPECT_FALSE (pack_folder (c.pack).getChildFile ("Fresh.orvelo").exists()) << c.label;
        // Dismisses the failure panel before the next case.
        click (panel().confirmButton);
    }
}

TEST_F (BrowserFailures, AFailedFirstSaveTakesAwayTheUserPackItMade)
{
    // No user pack yet: the save asks for a new pack's name.
    for (const auto& folder : written)
        ASSERT_TRUE (folder.deleteRecursively());
    state().reloadDatabase();
    click (*find<juce::Component> ("presetSaveB"));
    panel().textField.insertTextAtCaret ("Fresh");
    click (panel().confirmButton);
    ASSERT_EQ (panel().title, "No pack yet: save in a new pack named");
    // The new pack's name is offered as "User".
    ASSERT_EQ (panel().textField.getText(), "User");
    {
        const vamba::test::ScopedUserFileFailure fullDisk { ENOSPC };
        click (panel().confirmButton);
    }

    EXPECT_EQ (panel().title, "Can't save preset Fresh");
    // The failed first save removes both the folder it made and the pack from the browser.
    EXPECT_FALSE (pack_folder ("User").exists());
    EXPECT_EQ (pack ("User"), nullptr) << "no pack left in the browser";
}

// One save failure, where confirmWhile runs the confirm click with its failure in force.
struct SaveFailureCase
{
    const char* what;
    void (*confirmWhile) (const std::function<void()>& confirm); // confirms while the failure stands
    const char* title;
    const char* reason;
    bool written;       // the file is there (the message names it) or not (the message names the pack)
    const char* before; // the warning logged: this, the file's path, then `after`
    const char* after;
};

const SaveFailureCase saveFailureCases[] = {
    { "a full disk",
      [] (const std::function<void()>& confirm) {
          const vamba::test::ScopedUserFileFailure fullDisk { ENOSPC };
          confirm();
      },
      "Can't save preset Fresh", "no space left on the device", false, "Unable to save preset file ", ": no space left on the device" },
    { "a file written but not read back",
      [] (const std::function<void()>& confirm) {
          // The write succeeds, and only reading the file back fails, with permission denied.
          const vamba::test::ScopedReadBackFailure unreadable { EACCES };
          confirm();
      },
      "Saved preset Fresh, but it can't be read back", "permission denied", true, "Saved preset file ", " can't be read back: permission denied" },
};

TEST_F (BrowserFailures, AFailedSaveIsSaidAsItWasAndLoggedAsAWarning)
{
    const auto file = pack_folder ("Mine").getChildFile ("Fresh.orvelo");
    for (const auto& c : saveFailureCases)
    {
        // Each case starts with no Fresh file in Mine.
        file.deleteFile();
        ASSERT_TRUE (load ("Mine", "One")) << c.what;
        ask_to_save ("Fresh");
        click (*packView().selector.cells[2]); // Mine
        c.confirmWhile ([this] { click (panel().confirmButton); });

        EXPECT_TRUE (panel().isVisible()) << c.what;
        EXPECT_EQ (panel().title, c.title) << c.what;
        // The message is the reason, ": ", then a path: the file's when it was written, else the
        // pack folder's, e.g. "no space left on the device: <Mine's path>".
        EXPECT_EQ (panel().message, juce::String (c.reason) + ": " + (c.written ? file : pack_folder ("Mine")).getFullPathName()) << c.what;
        EXPECT_EQ (file.existsAsFile(), c.written) << c.what;
        EXPECT_EQ (preset ("Mine", "Fresh") != nullptr, c.written) << c.what << ": the rescan lists what was written";
        EXPECT_EQ (current_name(), "One") << c.what << ": nothing of it was loaded";
        // The logged warning is before + the file's full path + after, e.g. "Unable to save preset
        // file <path>: no space left on the device".
        EXPECT_TRUE (logged_as_warning (c.before + file.getFullPathName().toStdString() + c.after)) << c.what;
        click (panel().confirmButton);
    }
}

TEST (PathShortening, ALongPathLosesWholeLeadingFoldersBehindDots)
{
    // Sets up JUCE's GUI side, which the font below needs.
    const juce::ScopedJuceInitialiser_GUI messageManager;
    const auto font = juce::Font (SharedFontCache::getInstance().regular).withHeight (26.0f);
    const juce::String reason = "no space left on the device: ";
    const juce::String path = "/home/someone/.local/share/ORVELO Audio/presets/Vamba/A Pack With A Long Name";
    // One pixel wider than the expected shortened line, so that line fits.
    const auto width = font.getStringWidthFloat (reason + ".../Vamba/A Pack With A Long Name") + 1.0f;

    EXPECT_EQ (shortenPathToFit (reason + path, font, width), reason + ".../Vamba/A Pack With A Long Name");
    EXPECT_EQ (shortenPathToFit (reason + path, font, 100000.0f), reason + path) << "what fits stays whole";
    // Text with no "/" comes back whole even when it does not fit.
    EXPECT_EQ (shortenPathToFit ("a line without a path that is far too long", font, 10.0f), "a line without a path that is far too long");
    // At width 1, leading folders keep dropping, but the last name is never cut.
    EXPECT_EQ (shortenPathToFit (reason + path, font, 1.0f), reason + ".../A Pack With A Long Name") << "the last name stays whole";
}
} // namespace browser_failures_test
