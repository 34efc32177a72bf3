/*
 * Checks that when the data folder can't be made, the editor opens with the browser showing and a
 * ConfirmCancelPanel titled "Can't create the preset folders" that names the preset root.
 * BlockedDataHome points XDG_DATA_HOME at a plain file for its lifetime and restores the variable
 * afterwards. BlockedStart lists it before Prepared_Processor, so the variable is set before the
 * processor is built and restored only after the processor is destroyed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/presets_ui_state.h"
#include "platform/folders.h"
#include "tests/gui/editor/editor_rig.h"

namespace start_folders_notice_test
{
/** A file where the data home should be, for the test's duration: no data folder can be made. */
struct BlockedDataHome
{
    // Keeps any previous value so the destructor can restore it exactly, including leaving it
    // unset.
    BlockedDataHome()
    {
        if (const char* old = std::getenv ("XDG_DATA_HOME"))
            previous = old;
        // Creates an empty file, so a file stands where the data folder would go.
        root.create();
        setenv ("XDG_DATA_HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    ~BlockedDataHome()
    {
        if (previous)
            setenv ("XDG_DATA_HOME", previous->c_str(), 1);
        else
            unsetenv ("XDG_DATA_HOME");
        root.deleteRecursively();
    }

    // A name not yet used under the home folder, so no existing entry is replaced or deleted.
    juce::File root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("blocked-data-home", "");
    std::optional<std::string> previous;
};

// Depth-first search that returns the first panel found, or nullptr when there is none.
vamba::gui::presets::ConfirmCancelPanel* panel_in (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<vamba::gui::presets::ConfirmCancelPanel*> (child))
            return found;
        if (auto* found = panel_in (*child))
            return found;
    }
    return nullptr;
}

struct BlockedStart : BlockedDataHome, vamba::test::Prepared_Processor
{
};

TEST (StartFoldersNotice, DataFoldersThatCantBeMadeAreSaidAsTheEditorOpens)
{
    BlockedStart start;
    auto editor = vamba::test::open_editor (start.processor);
    auto& root = editor->root_editor;

    EXPECT_TRUE (root.presets_state.isShowingBrowser.get());
    auto* panel = panel_in (root);
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->title, "Can't create the preset folders");
    EXPECT_EQ (panel->message, "a file stands where the folder should be: " + vamba::folders::preset_root().getFullPathName());

    // Closes the editor while the processor and the blocked home still exist.
    vamba::test::close_editor (start.processor, editor);
}
} // namespace start_folders_notice_test
