/*
 * Compares pictures of the settings panel and its sub-menus against stored references at four
 * stages: defaults, every mark changed, swing menu open, then routing menu with its selector.
 * menus_look_like settles the context before it captures the fixed 650 by 650 area. If settling
 * fails, that failure is returned in place of a picture comparison.
 */
#include <gtest/gtest.h>

#include "tests/gui/editor/snapshots.h"
#include "tests/gui/sections/menus/menus_rig.h"

namespace vamba::test
{
namespace menus_snapshot_test
{
    /** The panel and both sub-menus with the editor's background around them. */
    const juce::Rectangle<int> menus_area { 0, 0, 650, 650 };

    ::testing::AssertionResult menus_look_like (Menus_Rig& rig, const char* name)
    {
        // settle reports as an AssertionResult, so a failure passes straight to the caller with
        // its own message, and the picture is never taken while the context is still changing.
        if (auto settled = settle (rig.context()); ! settled)
            return settled;
        return matches_reference (picture_of (rig.root(), menus_area), name);
    }

TEST (Snapshot, TheSettingsMenuWithItsMarksAndSubMenus)
{
    Menus_Rig rig;
    rig.open();
    EXPECT_EQ (rig.shown(), (std::vector<bool> { true, false, false, false }));
    EXPECT_TRUE (menus_look_like (rig, "settings_menu_defaults"));

    // Swing on, one voice on a further bus, velocity off, tooltips off: every mark changes.
    auto& params = rig.rig.processor.getState().params;
    params.swing.amount->setValueNotifyingHost (0.29f);
    // The host setter takes a normalised value, so choice index 3 is converted first; Snare_B
    // leaving bus 0 is what turns the routing mark on.
    rig.bus (Voice::Snare_B).setValueNotifyingHost (rig.bus (Voice::Snare_B).convertTo0to1 (3.0f));
    params.drum_voices.velocity_mode->setValueNotifyingHost (1.0f);
    rig.context().show_tooltips->set (false);
    // The pointer rests over the manual link so the reference includes the link as it looks under
    // the pointer.
    rig.move (rig.menu->manual_link, { 100.0f, 12.0f });
    EXPECT_TRUE (menus_look_like (rig, "settings_menu_marks"));

    rig.click (rig.menu->swing_button);
    EXPECT_EQ (rig.shown(), (std::vector<bool> { true, false, false, true }));
    rig.move (rig.swing().amount_slider, { 60.0f, 5.0f });
    EXPECT_TRUE (menus_look_like (rig, "swing_menu"));

    rig.click (rig.menu->routing_button);
    // A press on row 3's box opens the selector; hovering choice row 7 then fixes which row the
    // picture shows hovered.
    rig.press (rig.routing(), gui::Routing_Menu::box_of (3).getCentre());
    EXPECT_EQ (rig.shown(), (std::vector<bool> { true, true, true, false }));
    rig.move (rig.selector(), gui::Routing_Selector::choice_row (7).getCentre());
    EXPECT_TRUE (menus_look_like (rig, "routing_menu_and_selector"));
    // Puts tooltips back to on, the value a fresh rig starts with.
    rig.context().show_tooltips->set (true);
}
} // namespace menus_snapshot_test
} // namespace vamba::test
