/*
 * Tests the settings panel: its starting layout, how the settings button, the Routing and Swing
 * entries, Escape-free outside presses and the settings button's own area open and close the panel
 * and its sub-menus, and how the routing, swing, velocity, tooltips and export marks follow their
 * values whether those change by click or from elsewhere. The last tests cover the links, whose
 * opener each rig swaps for Opened_Targets::record so a click only records its target.
 */
#include <gtest/gtest.h>

#include "gui/sections/menus/manual_file.h"
#include "tests/gui/sections/menus/menus_rig.h"

namespace vamba::test
{
namespace settings_menu_test
{
    using Shown = std::vector<bool>;
    // panel, routing menu, selector, swing menu
    const Shown all_hidden { false, false, false, false };
    // Shown vectors list the panel, routing menu, selector and swing menu, in that order.
    const Shown panel_only { true, false, false, false };
    const Shown routing_open { true, true, false, false };
    const Shown swing_open { true, false, false, true };

    /** A press on a pad, far from every menu. */
    const juce::Point<float> on_a_pad { 900.0f, 400.0f };

    // Sets a choice through the host path by normalising the index first.
    void set_choice (chowdsp::ChoiceParameter& parameter, int index)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (static_cast<float> (index)));
    }

// All four are children of the root editor, not of the panel. Swing and routing share the spot at
// x 263 just right of the panel, which ends at 260. The selector sits at x 540, right of the
// routing menu, which ends at 536.
TEST (SettingsMenu, StartsHiddenWithItsSubMenusInTheirPlaces)
{
    Menus_Rig rig;
    EXPECT_EQ (rig.shown(), all_hidden);

    struct Case
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        { rig.menu, { 11, 56, 249, 445 } },
        { &rig.swing(), { 263, 56, 249, 160 } },
        { &rig.routing(), { 263, 56, 273, 578 } },
        { &rig.selector(), { 540, 56, 93, 536 } },
    };
    for (const auto& [component, bounds] : cases)
    {
        EXPECT_EQ (component->getParentComponent(), &rig.root()) << component->getName();
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();
    }
}

// Each entry's name is also its label. The five settings rows are 40 apart from y 55 to 215, then
// the three links follow from 320 to 400. Every row is 220 by 25 at x 20.
TEST (SettingsMenu, TheEntriesStandInTheirRowsInScreenOrder)
{
    Menus_Rig rig;
    auto& m = *rig.menu;
    struct Case
    {
        juce::Button* entry;
        const char* label;
        int y;
    };
    const Case cases[] = {
        { &m.tooltips_button, "Tooltips", 55 },
        { &m.routing_button, "Routing", 95 },
        { &m.export_button, "Export w/ Effects", 135 },
        { &m.velocity_button, "Velocity", 175 },
        { &m.swing_button, "Swing", 215 },
        { &m.latest_version_link, "Get Latest Version", 320 },
        { &m.manual_link, "Get Manual", 360 },
        { &m.feature_link, "Suggest Feature", 400 },
    };
    for (const auto& [entry, label, y] : cases)
    {
        EXPECT_EQ (entry->getName(), label);
        EXPECT_EQ (entry->getBounds(), juce::Rectangle<int> (20, y, 220, 25)) << label;
    }
}

// Closing the panel with its button also hides the open swing menu.
TEST (SettingsMenu, TheSettingsButtonTogglesThePanelAndClosesItsSubMenusWithIt)
{
    Menus_Rig rig;
    rig.open();
    EXPECT_EQ (rig.shown(), panel_only);
    rig.click (rig.menu->swing_button);
    EXPECT_EQ (rig.shown(), swing_open);
    rig.open();
    EXPECT_EQ (rig.shown(), all_hidden);
}

// Each click sequence runs on a fresh rig with the panel open. Each entry toggles its own
// sub-menu, and opening one hides the other.
TEST (SettingsMenu, RoutingAndSwingOpenTheirSubMenusOneAtATime)
{
    struct Case
    {
        std::vector<const char*> clicks;
        Shown shown;
    };
    const Case cases[] = {
        { { "Routing" }, routing_open },
        { { "Routing", "Routing" }, panel_only },
        { { "Swing" }, swing_open },
        { { "Swing", "Swing" }, panel_only },
        { { "Routing", "Swing" }, swing_open },
        { { "Swing", "Routing" }, routing_open },
        { { "Routing", "Swing", "Swing" }, panel_only },
    };
    for (const auto& [clicks, shown] : cases)
    {
        Menus_Rig rig;
        rig.open();
        for (const auto* entry : clicks)
            rig.click (std::string_view (entry) == "Routing" ? rig.menu->routing_button : rig.menu->swing_button);
        // The click count and last click tell the cases apart in a failure message.
        EXPECT_EQ (rig.shown(), shown) << clicks.size() << " " << clicks.back();
    }
}

// Closing the routing menu by opening swing must take the selector down with it.
TEST (SettingsMenu, OpeningSwingClosesTheRoutingMenuWithItsSelector)
{
    Menus_Rig rig;
    rig.open();
    rig.click (rig.menu->routing_button);
    rig.press (rig.routing(), gui::Routing_Menu::box_of (3).getCentre());
    ASSERT_TRUE (rig.selector().isVisible());
    rig.click (rig.menu->swing_button);
    EXPECT_EQ (rig.shown(), swing_open);
}

// Presses inside any shown menu leave everything open. A press on a pad, outside all of them,
// closes the panel and every sub-menu, both with the routing menu and selector open and with the
// swing menu open.
TEST (SettingsMenu, APressOnAPadClosesEverythingAndAPressInsideClosesNothing)
{
    Menus_Rig rig;
    rig.open();
    rig.click (rig.menu->routing_button);
    rig.press (rig.routing(), gui::Routing_Menu::box_of (0).getCentre());
    const Shown everything_open { true, true, true, false };
    ASSERT_EQ (rig.shown(), everything_open);

    // The panel's heading, the routing menu's margin, a selector row, a voice name.
    rig.press (*rig.menu, { 120.0f, 20.0f });
    rig.press (rig.routing(), { 10.0f, 5.0f });
    rig.press (rig.routing(), { 40.0f, 40.0f });
    rig.press (rig.selector(), { 40.0f, 5.0f });
    EXPECT_EQ (rig.shown(), everything_open);

    // click_canvas presses the editor at canvas coordinates rather than at a point of a given
    // component.
    click_canvas (*rig.editor, on_a_pad);
    EXPECT_EQ (rig.shown(), all_hidden);

    rig.open();
    rig.click (rig.menu->swing_button);
    rig.press (rig.swing(), { 30.0f, 20.0f });
    EXPECT_EQ (rig.shown(), swing_open);
    click_canvas (*rig.editor, on_a_pad);
    EXPECT_EQ (rig.shown(), all_hidden);
}

// A plain component is put where the settings button sits and assigned to settings_button. A press
// on it must not count as an outside press, so the swing menu stays open.
TEST (SettingsMenu, APressOnTheSettingsButtonIsLeftToTheButton)
{
    Menus_Rig rig;
    juce::Component button;
    button.setBounds (23, 19, 26, 26);
    rig.root().addAndMakeVisible (button);
    rig.menu->settings_button = &button;
    rig.open();
    rig.click (rig.menu->swing_button);

    rig.press (button, { 13.0f, 13.0f });
    EXPECT_EQ (rig.shown(), swing_open);
    // The local button is destroyed before the rig, so it is taken off the root first.
    rig.root().removeChildComponent (&button);
}

// The mark is on while any voice's bus is above 0. Returning Snare_B to main keeps it on because
// Crash is still on bus 16; returning Crash turns it off.
TEST (SettingsMenu, TheRoutingMarkIsOnWhileAnyVoicePlaysOnAFurtherBus)
{
    Menus_Rig rig;
    auto& mark = rig.menu->routing_button;
    EXPECT_FALSE (mark.getToggleState());

    struct Case
    {
        Voice voice;
        int bus;
        bool mark;
    };
    const Case automation[] = {
        { Voice::Snare_B, 1, true },
        { Voice::Crash, 16, true },
        { Voice::Snare_B, 0, true },
        { Voice::Crash, 0, false },
    };
    for (const auto& [voice, bus, on] : automation)
    {
        set_choice (rig.bus (voice), bus);
        EXPECT_EQ (mark.getToggleState(), on) << voice_index (voice) << " " << bus;
    }

    // The same through the routing menu and its selector.
    rig.open();
    rig.click (rig.menu->routing_button);
    rig.press (rig.routing(), gui::Routing_Menu::box_of (5).getCentre());
    // Row 5 is High_Hat_Closed_B; choosing bus 1 there and then main toggles the mark the same way
    // host changes do.
    rig.press (rig.selector(), gui::Routing_Selector::choice_row (1).getCentre());
    EXPECT_EQ (rig.bus (Voice::High_Hat_Closed_B).getIndex(), 1);
    EXPECT_TRUE (mark.getToggleState());
    rig.press (rig.selector(), gui::Routing_Selector::choice_row (0).getCentre());
    EXPECT_FALSE (mark.getToggleState());
}

// The swing mark follows the amount, not whether the swing menu is open. Clicking Swing opens the
// menu but leaves the mark off, any amount above 0 turns it on, and an arrow press up from 0 turns
// it on too.
TEST (SettingsMenu, TheSwingMarkIsOnWhileThereIsSwingAndOpeningTheMenuLeavesIt)
{
    Menus_Rig rig;
    auto& amount = *rig.rig.processor.getState().params.swing.amount;
    auto& mark = rig.menu->swing_button;
    EXPECT_FALSE (mark.getToggleState());

    rig.open();
    rig.click (mark);
    EXPECT_FALSE (mark.getToggleState());

    struct Case
    {
        float amount;
        bool mark;
    };
    const Case cases[] = { { 0.01f, true }, { 1.0f, true }, { 0.0f, false }, { 0.5f, true } };
    for (const auto& [value, on] : cases)
    {
        amount.setValueNotifyingHost (amount.convertTo0to1 (value));
        EXPECT_EQ (mark.getToggleState(), on) << value;
    }

    // The swing menu's own arrow, from no swing.
    amount.setValueNotifyingHost (0.0f);
    rig.press (rig.swing().amount_slider, { 60.0f, 5.0f });
    EXPECT_TRUE (mark.getToggleState());
}

// The velocity mark is on at index 0 and off at index 1. Each click switches the mode inside
// exactly one begin and end pair, so both counts equal the number of clicks. A host change back to
// 0 turns the mark on again.
TEST (SettingsMenu, VelocityClicksSwitchTheModeAsOneGestureEach)
{
    Menus_Rig rig;
    auto& mode = *rig.rig.processor.getState().params.drum_voices.velocity_mode;
    auto& mark = rig.menu->velocity_button;
    Gesture_Counter gestures { rig.rig.processor };
    const auto id = mode.getParameterID().toStdString();
    rig.open();

    EXPECT_TRUE (mark.getToggleState());
    struct Case
    {
        int index;
        bool mark;
    };
    const Case clicks[] = { { 1, false }, { 0, true }, { 1, false } };
    int count = 0;
    for (const auto& [index, on] : clicks)
    {
        rig.click (mark);
        ++count;
        EXPECT_EQ (mode.getIndex(), index) << count;
        EXPECT_EQ (mark.getToggleState(), on) << count;
        EXPECT_EQ (gestures.begins[id], count);
        EXPECT_EQ (gestures.ends[id], count);
    }

    set_choice (mode, 0);
    EXPECT_TRUE (mark.getToggleState());
}

// Both values start true. Each click flips the value, the mark follows, and the change is
// broadcast once. Setting the value elsewhere moves the mark too.
TEST (SettingsMenu, TooltipsAndExportClicksFlipTheirValuesAndTheMarksFollow)
{
    Menus_Rig rig;
    auto& show_tooltips = *rig.context().show_tooltips;
    auto& export_with_fx = rig.rig.values().export_with_fx;
    rig.open();

    struct Case
    {
        juce::Button* entry;
        chowdsp::StateValue<bool>* value;
    };
    const Case cases[] = { { &rig.menu->tooltips_button, &show_tooltips }, { &rig.menu->export_button, &export_with_fx } };
    for (const auto& [entry, value] : cases)
    {
        int heard = 0;
        // The scoped connection drops at the end of each iteration, so heard only counts changes
        // to that case's value.
        rocket::scoped_connection listening = value->changeBroadcaster.connect ([&heard] { ++heard; });
        EXPECT_TRUE (value->get()) << entry->getName();
        EXPECT_TRUE (entry->getToggleState());

        rig.click (*entry);
        EXPECT_FALSE (value->get()) << entry->getName();
        EXPECT_FALSE (entry->getToggleState());
        EXPECT_EQ (heard, 1);

        rig.click (*entry);
        EXPECT_TRUE (value->get());
        EXPECT_TRUE (entry->getToggleState());

        // Set elsewhere: the mark follows.
        value->set (false);
        EXPECT_FALSE (entry->getToggleState()) << entry->getName();
        // Restores true so the value ends as it began.
        value->set (true);
    }
}

// The manual link hands the full path of the shipped README to the opener. The other two links are
// disabled, and clicking them records nothing.
TEST (SettingsMenu, GetManualOpensTheShippedReadmeAndLinksWithoutAnAddressAreDisabled)
{
    Menus_Rig rig;
    rig.open();
    const auto readme = gui::manual_file();
    ASSERT_TRUE (readme.existsAsFile());
    EXPECT_EQ (readme.getFileName(), "README.md");

    EXPECT_TRUE (rig.menu->manual_link.isEnabled());
    rig.click (rig.menu->manual_link);
    EXPECT_EQ (Opened_Targets::targets, std::vector<std::string> { readme.getFullPathName().toStdString() });

    // The project has no web pages: these rows have nothing to open.
    Opened_Targets::targets.clear();
    for (auto* link : { &rig.menu->latest_version_link, &rig.menu->feature_link })
    {
        EXPECT_FALSE (link->isEnabled()) << link->getName();
        rig.click (*link);
    }
    EXPECT_TRUE (Opened_Targets::targets.empty());
}

// set_target enables a link, and a click hands the opener the target string unchanged, query
// characters included.
TEST (SettingsMenu, ALinkWithAnAddressOpensExactlyThatAddress)
{
    Menus_Rig rig;
    rig.open();
    auto& link = rig.menu->feature_link;
    link.set_target ("https://example.org/feedback?a=1&b=2");
    EXPECT_TRUE (link.isEnabled());
    rig.click (link);
    EXPECT_EQ (Opened_Targets::targets, std::vector<std::string> { "https://example.org/feedback?a=1&b=2" });
}
} // namespace settings_menu_test
} // namespace vamba::test
