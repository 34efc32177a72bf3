/*
 * Tests Slider_Base bound to the swing rhythm choice through a choice attachment. The tests cover
 * binding in both directions, hover, a popup press that asks the host for the parameter's menu,
 * and a double click back to the default. The fixture places the slider on the canvas, and each
 * test feeds mouse events to it directly at a point inside its bounds.
 */
#include "gui/controls/slider_base.h"
#include "tests/gui/controls/controls_rig.h"

#include <gtest/gtest.h>

namespace slider_base_choice_test
{
using Choice_Slider = vamba::gui::Slider_Base<chowdsp::SliderChoiceAttachment>;

/** A choice slider on the canvas, 75 x 30 as the swing menu's rhythm slider, over the swing rhythm:
    two choices, "1/8" and "1/16", the default "1/16". */
struct Choice_Slider_Base : vamba::test::Controls_Editor
{
    Choice_Slider_Base() { place (slider, { 100, 100, 75, 30 }); }

    chowdsp::ChoiceParameter& rhythm() { return parameter<chowdsp::ChoiceParameter> ("swing_rhythm"); }

    // The press carries the given modifiers; the release carries none, as a real release reports.
    void press (juce::ModifierKeys mods)
    {
        slider.mouseDown (event_on (slider, centre, mods));
        slider.mouseUp (event_on (slider, centre, {}));
    }

    const juce::Point<float> centre { 30.0f, 15.0f };
    Choice_Slider slider { context() };
};

TEST_F (Choice_Slider_Base, BindingFollowsTheChoiceBothWaysAndTellsTheHost)
{
    // The slider starts unbound; attach with nullptr, used by the menu cases, unbinds it again.
    EXPECT_FALSE (slider.is_bound());
    slider.attach (&rhythm());
    EXPECT_EQ (slider.get_parameter(), &rhythm());
    EXPECT_EQ (editor->getControlParameterIndex (slider), rhythm().getParameterIndex());

    // One step per choice, the parameter's index shown.
    EXPECT_DOUBLE_EQ (slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 1.0);
    EXPECT_DOUBLE_EQ (slider.getInterval(), 1.0);
    // The default "1/16" is the second of the two choices, so the slider shows index 1.
    EXPECT_DOUBLE_EQ (slider.getValue(), 1.0);

    // The parameter takes a normalised value: 0 selects the first choice, and the slider follows
    // at once.
    rhythm().setValueNotifyingHost (0.0f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);

    slider.setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (rhythm().getIndex(), 1);
}

TEST_F (Choice_Slider_Base, HoverFollowsThePointerWithoutTouchingTheValue)
{
    slider.attach (&rhythm());
    rhythm().setValueNotifyingHost (0.0f);

    slider.mouseEnter (event_on (slider, centre, {}));
    EXPECT_TRUE (slider.hovered);
    slider.mouseExit (event_on (slider, centre, {}));
    EXPECT_FALSE (slider.hovered);
    EXPECT_EQ (rhythm().getIndex(), 0);
}

struct MenuCase
{
    const char* name;
    bool bound;
    bool with_host;
    juce::ModifierKeys mods;
    size_t menus_shown;
    bool index_kept;
};

// A menu is shown only for a right press on a bound slider with a host context present. A left
// press belongs to the slider itself and may change the index, so that case does not check the
// index.
const MenuCase menu_cases[] = {
    { "right press, host offers menus", true, true, juce::ModifierKeys::rightButtonModifier, 1, true },
    { "right press, no host context", true, false, juce::ModifierKeys::rightButtonModifier, 0, true },
    { "right press on an unbound slider", false, true, juce::ModifierKeys::rightButtonModifier, 0, true },
    { "left press is the slider's own", true, true, juce::ModifierKeys::leftButtonModifier, 0, false },
};

TEST_F (Choice_Slider_Base, APopupPressAsksTheHostForTheChoicesMenuAndNothingElse)
{
    for (const auto& [name, bound, with_host, mods, menus_shown, index_kept] : menu_cases)
    {
        vamba::test::Menu_Host host;
        // The host context is set per case and cleared at the end of each, before that case's host
        // is destroyed.
        editor->setHostContext (with_host ? &host : nullptr);
        slider.attach (bound ? &rhythm() : nullptr);
        // Each case starts at index 0, so index_kept shows that the press changed nothing.
        rhythm().setValueNotifyingHost (0.0f);

        press (mods);

        ASSERT_EQ (host.shown.size(), menus_shown) << name;
        if (menus_shown > 0)
        {
            EXPECT_EQ (host.shown.front(), &rhythm()) << name;
        }
        if (index_kept)
        {
            EXPECT_EQ (rhythm().getIndex(), 0) << name;
        }
        editor->setHostContext (nullptr);
    }
}

TEST_F (Choice_Slider_Base, ADoubleClickReturnsToTheDefaultChoice)
{
    slider.attach (&rhythm());
    rhythm().setValueNotifyingHost (0.0f);

    // A click count of 2 makes this a double click.
    slider.mouseDoubleClick (event_on (slider, centre, juce::ModifierKeys::leftButtonModifier, 2));

    EXPECT_EQ (rhythm().getIndex(), 1);
}
} // namespace slider_base_choice_test
