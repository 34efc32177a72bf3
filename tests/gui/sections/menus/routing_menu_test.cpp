/*
 * Tests the routing menu, which has one row per voice, each with a box that opens the routing
 * selector bound to that voice's output bus parameter. Routing_Rig opens the panel and the routing
 * menu. press_box and press_choice press at the centres of the rectangles given by box_of and
 * choice_row. selector_voice recovers the bound voice by comparing the selector's attachment
 * pointer with each row's attachment. The tests cover binding, opening, moving and closing the
 * selector, the right button, gesture counts, presses outside the choices, hover tracking, and
 * changes made by the host.
 */
#include <gtest/gtest.h>

#include "tests/gui/sections/menus/menus_rig.h"

namespace vamba::test
{
namespace routing_menu_test
{
    // The constructor leaves the panel and the routing menu shown and the selector hidden.
    struct Routing_Rig : Menus_Rig
    {
        Routing_Rig()
        {
            open();
            click (menu->routing_button);
        }

        void press_box (int row) { press (routing(), gui::Routing_Menu::box_of (row).getCentre()); }
        void press_choice (int k) { press (selector(), gui::Routing_Selector::choice_row (k).getCentre()); }
        /** The voice whose bus the selector shows. */
        int selector_voice()
        {
            // Matches by pointer identity, so the row index found is the voice index; -1 means the
            // selector holds no row's attachment.
            for (size_t v = 0; v < num_voices; ++v)
                if (selector().attachment == &*routing().attachments[v])
                    return static_cast<int> (v);
            return -1;
        }
    };

    // Goes through the normalised host path; with 17 choices the range is 0 to 16, so index 9
    // becomes 9/16 = 0.5625.
    void set_choice (chowdsp::ChoiceParameter& parameter, int index)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (static_cast<float> (index)));
    }

TEST (RoutingMenu, BindsEachRowToItsVoicesOutputBus)
{
    Routing_Rig rig;
    for (size_t v = 0; v < num_voices; ++v)
    {
        auto& attachment = *rig.routing().attachments[v];
        EXPECT_EQ (&attachment.param, &rig.bus (static_cast<Voice> (v))) << v;
        // Index 0 is main and index k is bus k, so 17 choices give main plus buses 1 to 16.
        EXPECT_EQ (attachment.param.choices.size(), 17);
        EXPECT_EQ (attachment.param.choices[0], "main");
        EXPECT_EQ (attachment.param.choices[16], "bus 16");
    }
    // The selector is already bound to voice 0 before any box has been pressed.
    EXPECT_EQ (rig.selector_voice(), 0);
}

TEST (RoutingMenu, PressesOnTheBoxesOpenMoveAndCloseTheSelector)
{
    struct Step
    {
        juce::Point<float> at;
        bool selector_shown;
        int voice;
    };
    const auto box = [] (int row) { return gui::Routing_Menu::box_of (row).getCentre(); };
    // Each step gives the selector's expected visibility and voice after one press: a press on the
    // open voice's box closes the selector, and a press on another box moves it. Once the selector
    // is closed, selector_voice still reports the last voice.
    const Step steps[] = {
        { box (3), true, 3 },
        { box (3), false, 3 },
        { box (3), true, 3 },
        { box (5), true, 5 },
        // A voice name and the margin: nothing opens or closes.
        { { 40.0f, 18.0f + 30.0f * 7.0f + 10.0f }, true, 5 },
        { { 260.0f, 300.0f }, true, 5 },
        // The unit where two boxes overlap belongs to the upper row.
        { { 150.0f, 48.0f }, true, 0 },
        { { 150.0f, 48.0f }, false, 0 },
        { { 150.0f, 49.0f }, true, 1 },
        { box (17), true, 17 },
    };
    Routing_Rig rig;
    int n = 0;
    for (const auto& [at, shown, voice] : steps)
    {
        rig.press (rig.routing(), at);
        ++n;
        EXPECT_EQ (rig.selector().isVisible(), shown) << n;
        EXPECT_EQ (rig.selector_voice(), voice) << n;
        // is_open follows the selector, so after a closing press the last voice's row reports
        // closed.
        EXPECT_EQ (rig.routing().is_open (voice), shown) << n;
    }
}

TEST (RoutingMenu, ARightButtonPressActsAsALeftOne)
{
    Routing_Rig rig;
    // Row 2 is Snare_A; both the box press and the choice press use the right button and still
    // act.
    rig.press (rig.routing(), gui::Routing_Menu::box_of (2).getCentre(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (rig.selector().isVisible());
    rig.press (rig.selector(), gui::Routing_Selector::choice_row (4).getCentre(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rig.bus (Voice::Snare_A).getIndex(), 4);
}

// Picking bus 3 brackets one change in a single begin and end. Picking the same bus again leaves
// both counts at 1. The selector stays open after a choice, and the routing mark turns on because
// a voice left main.
TEST (RoutingMenu, ChoosingABusIsOneGestureAndChoosingItAgainIsNone)
{
    Routing_Rig rig;
    Gesture_Counter gestures { rig.rig.processor };
    auto& bus = rig.bus (Voice::Snare_B);
    const auto id = bus.getParameterID().toStdString();

    rig.press_box (3);
    rig.press_choice (3);
    EXPECT_EQ (bus.getCurrentChoiceName(), "bus 3");
    EXPECT_EQ (gestures.begins[id], 1);
    EXPECT_EQ (gestures.ends[id], 1);
    EXPECT_TRUE (rig.selector().isVisible());
    EXPECT_TRUE (rig.menu->routing_button.getToggleState());

    rig.press_choice (3);
    EXPECT_EQ (gestures.begins[id], 1);
    EXPECT_EQ (gestures.ends[id], 1);

    // Only the voice the selector shows moves.
    for (size_t v = 0; v < num_voices; ++v)
    {
        // Every voice but Snare_B must still be on main, index 0.
        if (v != voice_index (Voice::Snare_B))
        {
            EXPECT_EQ (rig.bus (static_cast<Voice> (v)).getIndex(), 0) << v;
        }
    }
}

TEST (RoutingMenu, APressBelowTheLastChoiceChangesNothing)
{
    Routing_Rig rig;
    rig.press_box (0);
    // Choice rows start at y 18 and are 30 high, so row 16 ends at 528; y 533 lies below it but
    // inside the selector. y 5 lies in the top margin. Neither press changes the bus or closes the
    // selector.
    rig.press (rig.selector(), { 40.0f, 18.0f + 30.0f * 17.0f + 5.0f });
    rig.press (rig.selector(), { 40.0f, 5.0f });
    EXPECT_EQ (rig.bus (Voice::Kick_A).getIndex(), 0);
    EXPECT_TRUE (rig.selector().isVisible());
}

TEST (RoutingMenu, TheHoveredChoiceFollowsThePointerAndStaysWhenItLeaves)
{
    Routing_Rig rig;
    rig.press_box (0);
    struct Case
    {
        juce::Point<float> at;
        int hovered;
    };
    // The top margin gives -1. Row 2's top edge at y 78 already counts as row 2.
    const Case moves[] = {
        { gui::Routing_Selector::choice_row (0).getCentre(), 0 },
        { gui::Routing_Selector::choice_row (16).getCentre(), 16 },
        { { 40.0f, 5.0f }, -1 },
        { { 40.0f, 18.0f + 30.0f * 2.0f }, 2 },
    };
    for (const auto& [at, hovered] : moves)
    {
        rig.move (rig.selector(), at);
        EXPECT_EQ (rig.selector().hovered_choice, hovered) << at.y;
    }
    // Leaving the selector for the routing menu keeps the last hovered row rather than clearing
    // it.
    rig.move (rig.routing(), { 40.0f, 40.0f });
    EXPECT_EQ (rig.selector().hovered_choice, 2);
}

TEST (RoutingMenu, TheSelectorShowsTheBusTheHostMovedTheVoiceTo)
{
    Routing_Rig rig;
    rig.press_box (7);
    // Row 7 is Tom_Low. A host change to bus 9 reaches the open selector's attachment and turns
    // the mark on.
    set_choice (rig.bus (Voice::Tom_Low), 9);
    EXPECT_EQ (rig.selector().attachment->getValue(), 9);
    EXPECT_TRUE (rig.menu->routing_button.getToggleState());
}
} // namespace routing_menu_test
} // namespace vamba::test
