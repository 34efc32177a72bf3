/*
 * Checks that failures to write or read the preset library are shown in a ConfirmCancelPanel and
 * written to the log. TagWriteFailure closes the folder of the preset metadata to writing, then
 * changes a preset's colour as the colour chooser does. DataFolders hands the preset root to
 * another user before the editor opens. Each test acts inside a block that holds a
 * FilePermissionsHold and a CapturedLog, and restores ownership and mode after that block.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "gui/presets/confirm_cancel_panel.h"
#include "platform/file_errors.h"
#include "presets/preset_metadata.h"
#include "tests/core/state_test_helpers.h"
#include "tests/gui/presets/browser_rig.h"
#include "tests/support/file_permissions_hold.h"

namespace library_problems_notice_test
{
using vamba::gui::presets::ConfirmCancelPanel;

/** The browser on the rig's catalogue, with the metadata's folder closed to writing. */
struct TagWriteFailure : ::testing::Test, vamba::test::Browser_Window_Rig
{
    ConfirmCancelPanel& panel() { return *find<ConfirmCancelPanel>(); }
    // The folder that holds the metadata file; once it is read-only, writing that file there
    // fails.
    static juce::File tagsFolder() { return vamba::presets::preset_metadata_file().getParentDirectory(); }

    /** What the colour chooser does to a preset of "Mine". */
    void tag (std::string_view name, vamba::presets::PresetColourTag colour)
    {
        // Every matching record in pack Mine is updated and reported through preset_info_changed,
        // the path this test expects to save the tags.
        for (auto& p : state().database->packs)
            for (auto& record : p.presets)
                if (p.name == "Mine" && record.name == name)
                {
                    record.colour = colour;
                    state().database->preset_info_changed (record);
                }
    }
};

TEST_F (TagWriteFailure, IsSaidInTheWindowOnceARunAndLoggedAsAWarningEachTime)
{
    ASSERT_TRUE (vamba::file_errors::create_folder (tagsFolder()).wasOk());
    // Mode 0555 gives everyone read and search access but no one write access.
    ASSERT_EQ (::chmod (tagsFolder().getFullPathName().toRawUTF8(), 0555), 0);
    // Hidden first, so the check below shows that the failure itself opens the browser.
    state().isShowingBrowser = false;
    {
        // The log and the permission hold live only inside this block, which ends before the mode
        // is restored.
        vamba::test::CapturedLog log;
        const vamba::test::FilePermissionsHold asAnyUser;
        ASSERT_TRUE (asAnyUser.holds());

        tag ("One", vamba::presets::PresetColourTag::red);
        EXPECT_TRUE (state().isShowingBrowser.get());
        EXPECT_TRUE (panel().isVisible());
        EXPECT_EQ (panel().title, "Can't save the colour tags");
        EXPECT_EQ (panel().message, "permission denied: " + vamba::presets::preset_metadata_file().getFullPathName());
        click (panel().confirmButton);
        ASSERT_FALSE (panel().isVisible());

        tag ("Two", vamba::presets::PresetColourTag::yellow);
        // The second failure shows no panel but is still logged, so the count is 2: one line per
        // attempt.
        EXPECT_FALSE (panel().isVisible()) << "said once a run, not at every attempt";
        EXPECT_EQ (std::count_if (log.lines.begin(), log.lines.end(), [] (const std::string& line) { return line.find ("Error saving preset metadata: permission denied: ") != std::string::npos; }), 2);
    }
    // Mode 0755 gives the owner write access back once the block has ended.
    ASSERT_EQ (::chmod (tagsFolder().getFullPathName().toRawUTF8(), 0755), 0);
}

ConfirmCancelPanel* panel_in (juce::Component& parent)
{
    return vamba::test::find_in<ConfirmCancelPanel> (parent, {});
}

// Uses a prepared processor rather than the browser rig, because the editor must open inside the
// test, after the folder's owner has changed.
struct DataFolders : ::testing::Test, vamba::test::Prepared_Processor
{
};

TEST_F (DataFolders, ThatExistButCantBeReadAreSaidAsTheEditorOpens)
{
    // Owned by another user, for that user alone.
    const auto root = vamba::folders::preset_root();
    const auto rootPath = root.getFullPathName();
    // Owner and group change before the editor opens, and mode 0700 leaves the folder to that
    // owner alone.
    ASSERT_EQ (::chown (rootPath.toRawUTF8(), 65534, 65534), 0);
    ASSERT_EQ (::chmod (rootPath.toRawUTF8(), 0700), 0);
    {
        vamba::test::CapturedLog log;
        const vamba::test::FilePermissionsHold asAnyUser;
        ASSERT_TRUE (asAnyUser.holds());
        auto editor = vamba::test::open_editor (processor);

        // The editor opens the browser by itself to show the problem.
        EXPECT_TRUE (editor->root_editor.presets_state.isShowingBrowser.get());
        auto* panel = panel_in (editor->root_editor);
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (panel->isVisible());
        EXPECT_EQ (panel->title, "Can't read the preset folders");
        EXPECT_EQ (panel->message, "permission denied: " + rootPath);
        EXPECT_TRUE (log.contains ("Can't read the data folder " + rootPath.toStdString() + ": permission denied"));
        // Closed inside the block, while the hold and the log still exist.
        vamba::test::close_editor (processor, editor);
    }
    // After the block, ownership goes back to user and group 0 and the mode to 0755.
    ASSERT_EQ (::chown (rootPath.toRawUTF8(), 0, 0), 0);
    ASSERT_EQ (::chmod (rootPath.toRawUTF8(), 0755), 0);
}
} // namespace library_problems_notice_test
