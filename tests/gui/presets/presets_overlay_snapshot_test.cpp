#include "tests/gui/presets/browser_state_rig.h"
#include "tests/gui/shell/snapshots.h"

namespace presets_overlay_snapshot_test
{
using vamba::test::BrowserStateRig;

/** The editor with the browser open over it: the veils darken everything but the top bar. */
TEST_F (BrowserStateRig, SnapshotOfTheOpenBrowser)
{
    const auto folder = vamba::test::snapshot_folder();
    if (! folder.has_value())
        GTEST_SKIP() << "VAMBA_SNAPSHOT_DIR is not set";

    write_preset ("Factory", "Tight Kit", "11111111111111111111111111111111");
    write_preset ("Factory", "Deep Sub", "22222222222222222222222222222222");
    write_preset ("My Pack", "Crunch", "33333333333333333333333333333333");
    browser().reloadDatabase();
    browser().loadPreset (*preset_named ("Tight Kit"));
    browser().isShowingBrowser.set (true);
    vamba::test::run_message_loop (200);

    vamba::test::write_snapshot (editor->root_editor, *folder, "presets_overlay_open.png");
}
} // namespace presets_overlay_snapshot_test
