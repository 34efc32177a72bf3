#include "gui/presets/presets_editor_overlay.h"
#include "tests/gui/editor/snapshots.h"
#include "tests/gui/presets/browser_state_rig.h"

namespace presets_overlay_snapshot_test
{
using vamba::test::BrowserStateRig;

/** The editor with the browser open over it: the veils darken everything but the top bar. */
TEST_F (BrowserStateRig, SnapshotOfTheOpenBrowser)
{
    // The previews drawn for the kit the editor opened with, then for the loaded one: a noisy
    // voice's preview goes on from its last, so the picture depends on how often it was drawn.
    ASSERT_TRUE (vamba::test::settle (editor->root_editor.context));
    write_preset ("Factory", "Tight Kit", "11111111111111111111111111111111");
    write_preset ("Factory", "Deep Sub", "22222222222222222222222222222222");
    write_preset ("My Pack", "Crunch", "33333333333333333333333333333333");
    browser().reloadDatabase();
    browser().loadPreset (*preset_named ("Tight Kit"));
    browser().isShowingBrowser.set (true);
    EXPECT_TRUE (editor->root_editor.presets_overlay.isVisible());

    ASSERT_TRUE (vamba::test::settle (editor->root_editor.context));
    EXPECT_TRUE (vamba::test::matches_reference (vamba::test::picture_of (editor->root_editor), "presets_overlay_open"));
}
} // namespace presets_overlay_snapshot_test
