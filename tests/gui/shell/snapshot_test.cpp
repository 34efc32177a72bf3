/*
 * Writes PNG pictures of the plugin's root editor, plain and bypassed, and of the standalone
 * window for a person to look at, and checks their pixel sizes. Both tests skip unless
 * VAMBA_SNAPSHOT_DIR names a folder.
 */
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "tests/gui/shell/editor_rig.h"
#include "tests/gui/shell/snapshots.h"

namespace vamba::test
{
namespace snapshot_test
{
    /** Time for the waveform thread to decode the skins and the editor to repaint. */
    void settle()
    {
        // Runs the message loop for 600 so background decoding and repaints finish before any
        // snapshot.
        run_message_loop (600);
    }

// Pictures for looking at, not for comparing: written only when VAMBA_SNAPSHOT_DIR is set.
TEST (Snapshot, TheRootEditorAtFullScale)
{
    const auto folder = snapshot_folder();
    if (! folder)
        GTEST_SKIP() << "VAMBA_SNAPSHOT_DIR is not set";

    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    settle();
    auto& root = editor->root_editor;

    const auto image = root.createComponentSnapshot (root.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getWidth(), 1822);
    EXPECT_EQ (image.getHeight(), 1098);
    write_png (image, folder->getChildFile ("root_editor.png"));

    // The second picture is taken right after the bypass parameter changes, with no further
    // message loop run in between.
    rig.processor.getState().params.mixer.bypass->setValueNotifyingHost (1.0f);
    write_png (root.createComponentSnapshot (root.getLocalBounds(), true, 1.0f), folder->getChildFile ("root_editor_bypassed.png"));
    close_editor (rig.processor, editor);
}

TEST (Snapshot, TheStandaloneWindow)
{
    const auto folder = snapshot_folder();
    if (! folder)
        GTEST_SKIP() << "VAMBA_SNAPSHOT_DIR is not set";

    create_window_manager_atoms();
    juce::ScopedJuceInitialiser_GUI messageManager;
    {
        // The window is built around a new plugin holder and lives only inside this block, so it
        // is destroyed before the GUI initialiser ends.
        VambaStandaloneFilterWindow window { new juce::StandalonePluginHolder (nullptr, false, {}, nullptr, {}, false) };
        window.setVisible (true);
        settle();

        auto* editor = window.getEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1153);
        EXPECT_EQ (editor->getHeight(), 695);
        write_png (window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f), folder->getChildFile ("standalone_window.png"));
    }
}
} // namespace snapshot_test
} // namespace vamba::test
