/*
 * Checks that Escape closes whichever of the settings panel, swing menu, routing menu or routing
 * selector is open, driving each case through pointer clicks on a fresh Menus_Rig. Each case
 * clicks its way open and asserts the shown() state first. It then presses Escape twice: the first
 * press must be handled and hide all four, and the second must be reported unhandled.
 */
#include <gtest/gtest.h>

#include "testing/keys.h"
#include "tests/gui/sections/menus/menus_rig.h"

namespace vamba::test
{
TEST (SettingsMenuKeys, EscapeClosesWhateverMenuIsOpen)
{
    // shown(): panel, routing menu, selector, swing menu
    const std::vector<bool> all_closed { false, false, false, false };
    enum class Open
    {
        settings,
        swing,
        routing,
        selector
    };
    struct Case
    {
        const char* name;
        Open open;
        std::vector<bool> shown_before;
    };
    const Case cases[] = {
        { "the settings panel", Open::settings, { true, false, false, false } },
        { "the swing menu", Open::swing, { true, false, false, true } },
        { "the routing menu", Open::routing, { true, true, false, false } },
        { "the routing selector", Open::selector, { true, true, true, false } },
    };

    // Each case builds its own rig so no menu left open by an earlier case can mask the result.
    for (const auto& [name, open, shown_before] : cases)
    {
        Menus_Rig rig;
        rig.click (*rig.menu->settings_button);
        if (open == Open::swing)
            rig.click (rig.menu->swing_button);
        if (open == Open::routing || open == Open::selector)
            rig.click (rig.menu->routing_button);
        // The selector only appears after a press on a voice's box inside the routing menu, so
        // this case needs one more step than the routing case.
        if (open == Open::selector)
            rig.press (rig.routing(), gui::Routing_Menu::box_of (3).getCentre());
        ASSERT_EQ (rig.shown(), shown_before) << name;

        EXPECT_TRUE (press_key (*rig.editor, juce::KeyPress::escapeKey)) << name;
        EXPECT_EQ (rig.shown(), all_closed) << name;
        // Nothing is left to close: the key is passed on to the host.
        EXPECT_FALSE (press_key (*rig.editor, juce::KeyPress::escapeKey)) << name;
    }
}
} // namespace vamba::test
