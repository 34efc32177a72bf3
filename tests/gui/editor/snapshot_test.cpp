/*
 * Compares pictures of the root editor and of the standalone window with reference images. Each
 * picture is taken only after settle reports that the skins and waveform previews are ready. The
 * root editor is pictured at full scale, once as opened and once after the bypass parameter is
 * set.
 */
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "tests/gui/editor/editor_rig.h"
#include "tests/gui/editor/snapshots.h"

namespace vamba::test
{
namespace snapshot_test
{
TEST (Snapshot, TheRootEditorAtFullScale)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    auto& root = editor->root_editor;
    // Without settling first, the picture could be missing skin images or previews that are still
    // being drawn.
    ASSERT_TRUE (settle (root.context));

    const auto image = picture_of (root);
    EXPECT_EQ (image.getWidth(), 1822);
    EXPECT_EQ (image.getHeight(), 1098);
    EXPECT_TRUE (matches_reference (image, "root_editor"));

    // Bypass is set through the parameter, as a host would set it, and the overlay must then be a
    // visible child of the root.
    rig.processor.getState().params.mixer.bypass->setValueNotifyingHost (1.0f);
    auto* overlay = child_named (root, "Bypass_Overlay");
    ASSERT_NE (overlay, nullptr);
    EXPECT_TRUE (overlay->isVisible());
    // Settle again, because showing the overlay posts repaints that the next picture must include.
    ASSERT_TRUE (settle (root.context));
    EXPECT_TRUE (matches_reference (picture_of (root), "root_editor_bypassed"));
    close_editor (rig.processor, editor);
}

TEST (Snapshot, TheStandaloneWindow)
{
    // Atoms and the message manager come before the window; the window lives in the inner block,
    // so it is destroyed while the message manager still exists.
    create_window_manager_atoms();
    juce::ScopedJuceInitialiser_GUI messageManager;
    {
        VambaStandaloneFilterWindow window { new juce::StandalonePluginHolder (nullptr, false, {}, nullptr, {}, false) };
        window.setVisible (true);

        auto* editor = dynamic_cast<Editor*> (window.getEditor());
        ASSERT_NE (editor, nullptr);
        // The standalone window opens its editor at the default scale's size, 1153 x 695, like a
        // plug-in editor with nothing stored.
        EXPECT_EQ (editor->getWidth(), 1153);
        EXPECT_EQ (editor->getHeight(), 695);
        ASSERT_TRUE (settle (editor->root_editor.context));
        EXPECT_TRUE (matches_reference (picture_of (window), "standalone_window"));
    }
}
} // namespace snapshot_test
} // namespace vamba::test
