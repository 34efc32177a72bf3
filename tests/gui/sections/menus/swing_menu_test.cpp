/*
 * Tests the swing menu's two text sliders: the amount, shown as whole percent, and the rhythm,
 * with two choices. Swing_Rig opens the panel and the swing menu and reaches both sliders and
 * their parameters. Its text helpers call each slider's text_function on the slider itself, giving
 * the exact string drawn. The points below are local to a slider and are used for both sliders.
 */
#include <gtest/gtest.h>

#include "tests/gui/sections/menus/menus_rig.h"

namespace vamba::test
{
namespace swing_menu_test
{
    // Inside a slider, y 5 hits the upper arrow and y 20 the lower one; x 30 lies on the text.
    const juce::Point<float> upper_arrow { 60.0f, 5.0f };
    const juce::Point<float> lower_arrow { 60.0f, 20.0f };
    const juce::Point<float> on_the_text { 30.0f, 15.0f };

    struct Swing_Rig : Menus_Rig
    {
        Swing_Rig()
        {
            open();
            click (menu->swing_button);
        }

        gui::Text_Slider<chowdsp::SliderAttachment>& amount_slider() { return swing().amount_slider; }
        gui::Text_Slider<chowdsp::SliderChoiceAttachment>& rhythm_slider() { return swing().rhythm_slider; }
        vamba::PercentParameter& amount() { return *rig.processor.getState().params.swing.amount; }
        chowdsp::ChoiceParameter& rhythm() { return *rig.processor.getState().params.swing.rhythm; }
        void set_amount (float value) { amount().setValueNotifyingHost (amount().convertTo0to1 (value)); }
        juce::String amount_text() { return amount_slider().text_function (amount_slider()); }
        juce::String rhythm_text() { return rhythm_slider().text_function (rhythm_slider()); }
    };

// The shown percent is cut, not rounded: 0.28999 shows 28 and 0.999 shows 99.
TEST (SwingMenu, ShowsTheAmountAsWholePercentCutTowardZero)
{
    struct Case
    {
        float amount;
        const char* text;
    };
    const Case cases[] = {
        { 0.0f, "0" }, { 0.01f, "1" }, { 0.1f, "10" }, { 0.28999f, "28" }, { 0.29f, "29" }, { 0.57f, "57" }, { 0.999f, "99" }, { 1.0f, "100" },
    };
    Swing_Rig rig;
    for (const auto& [amount, text] : cases)
    {
        rig.set_amount (amount);
        EXPECT_EQ (rig.amount_text(), text) << amount;
    }
}

// Each press steps by 0.01 and stops at the ends of the range: up from 1.0 stays at 100, down from
// 0 stays at 0, and three presses down from 0.5 give 0.47.
TEST (SwingMenu, EachArrowPressStepsTheAmountByOnePercentWithinItsRange)
{
    struct Case
    {
        float from;
        bool up;
        int presses;
        float to;
        const char* text;
    };
    const Case cases[] = {
        { 0.0f, true, 1, 0.01f, "1" },
        { 0.0f, true, 10, 0.1f, "10" },
        { 0.0f, true, 29, 0.29f, "29" },
        { 0.0f, true, 100, 1.0f, "100" },
        { 0.0f, false, 1, 0.0f, "0" },
        { 1.0f, true, 1, 1.0f, "100" },
        { 1.0f, false, 1, 0.99f, "99" },
        { 0.5f, false, 3, 0.47f, "47" },
    };
    for (const auto& [from, up, presses, to, text] : cases)
    {
        Swing_Rig rig;
        rig.set_amount (from);
        for (int i = 0; i < presses; ++i)
            rig.press (rig.amount_slider(), up ? upper_arrow : lower_arrow);
        // Repeated float steps can drift slightly, so the value is compared with a tolerance while
        // the text must match exactly.
        EXPECT_NEAR (rig.amount().get(), to, 1.0e-5f) << from << " " << up << " " << presses;
        EXPECT_EQ (rig.amount_text(), text) << from << " " << up << " " << presses;
    }
}

// A press that moves the value is one gesture. The lower arrow at 0 changes nothing and adds no
// begin. The rhythm's arrow counts separately under its own parameter ID.
TEST (SwingMenu, AnArrowPressIsOneGestureAndAPressThatChangesNothingIsNone)
{
    Swing_Rig rig;
    Gesture_Counter gestures { rig.rig.processor };
    const auto amount = rig.amount().getParameterID().toStdString();
    const auto rhythm = rig.rhythm().getParameterID().toStdString();

    rig.press (rig.amount_slider(), upper_arrow);
    EXPECT_EQ (gestures.begins[amount], 1);
    EXPECT_EQ (gestures.ends[amount], 1);
    rig.set_amount (0.0f);
    rig.press (rig.amount_slider(), lower_arrow);
    EXPECT_EQ (gestures.begins[amount], 1);

    rig.press (rig.rhythm_slider(), upper_arrow);
    EXPECT_EQ (gestures.begins[rhythm], 1);
    EXPECT_EQ (gestures.ends[rhythm], 1);
}

// The rhythm starts at 1/16, and either arrow switches to the other choice, so two presses of the
// same arrow come back.
TEST (SwingMenu, EitherArrowSwitchesToTheOtherRhythm)
{
    Swing_Rig rig;
    EXPECT_EQ (rig.rhythm_text(), "1/16");
    struct Case
    {
        juce::Point<float> arrow;
        const char* text;
    };
    const Case presses[] = { { upper_arrow, "1/8" }, { upper_arrow, "1/16" }, { lower_arrow, "1/8" }, { lower_arrow, "1/16" } };
    for (const auto& [arrow, text] : presses)
    {
        rig.press (rig.rhythm_slider(), arrow);
        EXPECT_EQ (rig.rhythm_text(), text);
        EXPECT_EQ (rig.rhythm().getCurrentChoiceName(), text);
    }
}

// With a sensitivity of 250, dragging up by 125 units covers about half the range, giving about
// 0.5. The rhythm's sensitivity is 5, so a 5-unit drag either way flips it.
TEST (SwingMenu, DraggingTheTextSweepsTheAmountOver250UnitsAndFlipsTheRhythmIn5)
{
    Swing_Rig rig;
    rig.drag (rig.amount_slider(), on_the_text, -125.0f);
    EXPECT_NEAR (rig.amount().get(), 0.5f, 0.01f);
    EXPECT_EQ (rig.amount_slider().getMouseDragSensitivity(), 250);

    EXPECT_EQ (rig.rhythm_slider().getMouseDragSensitivity(), 5);
    rig.drag (rig.rhythm_slider(), on_the_text, 5.0f);
    EXPECT_EQ (rig.rhythm_text(), "1/8");
    rig.drag (rig.rhythm_slider(), on_the_text, -5.0f);
    EXPECT_EQ (rig.rhythm_text(), "1/16");
}

// A double-click on the text resets the amount to 0 and the rhythm to 1/16.
TEST (SwingMenu, ADoubleClickOnTheTextReturnsToTheDefault)
{
    Swing_Rig rig;
    rig.set_amount (0.4f);
    rig.double_click (rig.amount_slider(), on_the_text);
    EXPECT_EQ (rig.amount().get(), 0.0f);

    rig.press (rig.rhythm_slider(), upper_arrow);
    ASSERT_EQ (rig.rhythm_text(), "1/8");
    rig.double_click (rig.rhythm_slider(), on_the_text);
    EXPECT_EQ (rig.rhythm_text(), "1/16");
}

// Both sliders are 75 by 30 at x 160, 50 apart, and the rhythm's text is drawn at a smaller height
// factor.
TEST (SwingMenu, LaysOutItsSlidersAndDrawsTheRhythmSmaller)
{
    Swing_Rig rig;
    EXPECT_EQ (rig.amount_slider().getBounds(), juce::Rectangle<int> (160, 60, 75, 30));
    EXPECT_EQ (rig.rhythm_slider().getBounds(), juce::Rectangle<int> (160, 110, 75, 30));
    EXPECT_EQ (rig.amount_slider().text_height_factor, 0.85f);
    EXPECT_EQ (rig.rhythm_slider().text_height_factor, 0.75f);
}
} // namespace swing_menu_test
} // namespace vamba::test
