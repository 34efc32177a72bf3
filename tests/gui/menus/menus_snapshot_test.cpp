#include <gtest/gtest.h>

#include "tests/gui/menus/menus_rig.h"
#include "tests/gui/shell/snapshots.h"

namespace vamba::test
{
namespace menus_snapshot_test
{
    /** The panel and both sub-menus with the editor's background around them. */
    const juce::Rectangle<int> menus_area { 0, 0, 650, 650 };

    void write_area (Menus_Rig& rig, const juce::File& folder, const char* name)
    {
        run_message_loop (100);
        write_png (rig.root().createComponentSnapshot (menus_area, true, 1.0f), folder.getChildFile (name));
    }

// Pictures for looking at, not for comparing: written only when VAMBA_SNAPSHOT_DIR is set.
TEST (Snapshot, TheSettingsMenuWithItsMarksAndSubMenus)
{
    const auto folder = snapshot_folder();
    if (! folder)
        GTEST_SKIP() << "VAMBA_SNAPSHOT_DIR is not set";

    Menus_Rig rig;
    rig.open();
    write_area (rig, *folder, "settings_menu_defaults.png");

    // Swing on, one voice on a further bus, velocity off, tooltips off: every mark changes.
    auto& params = rig.rig.processor.getState().params;
    params.swing.amount->setValueNotifyingHost (0.29f);
    rig.bus (Voice::Snare_B).setValueNotifyingHost (rig.bus (Voice::Snare_B).convertTo0to1 (3.0f));
    params.drum_voices.velocity_mode->setValueNotifyingHost (1.0f);
    rig.context().show_tooltips->set (false);
    rig.move (rig.menu->manual_link, { 100.0f, 12.0f });
    write_area (rig, *folder, "settings_menu_marks.png");

    rig.click (rig.menu->swing_button);
    rig.move (rig.swing().amount_slider, { 60.0f, 5.0f });
    write_area (rig, *folder, "swing_menu.png");

    rig.click (rig.menu->routing_button);
    rig.press (rig.routing(), gui::Routing_Menu::box_of (3).getCentre());
    rig.move (rig.selector(), gui::Routing_Selector::choice_row (7).getCentre());
    write_area (rig, *folder, "routing_menu_and_selector.png");
    rig.context().show_tooltips->set (true);
}
} // namespace menus_snapshot_test
} // namespace vamba::test
