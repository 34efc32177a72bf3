/*
 * Tests the amount text slider of the swing section through a rig that opens the menus, clicks the
 * swing button and swaps the slider's arrow function for one that only counts. The counts live in
 * two static fields that every rig shares, so each rig zeroes them on construction. The tests
 * cover where the arrows lie, hover lighting, presses and double-clicks on the arrows, and the
 * text shown while disabled.
 */
#include <gtest/gtest.h>

#include "tests/gui/sections/menus/menus_rig.h"

namespace vamba::test
{
namespace text_slider_test
{
    using Amount_Slider = gui::Text_Slider<chowdsp::SliderAttachment>;

    /** A 75 x 30 text slider on the amount, whose arrows and text are counted instead of acted on. */
    struct Slider_Rig : Menus_Rig
    {
        // The menus are opened and the swing button clicked before the slider is reached, and the
        // arrow function is replaced before the counts are zeroed.
        Slider_Rig()
        {
            open();
            click (menu->swing_button);
            slider().arrow_function = [] (Amount_Slider&, bool up) { (up ? ups : downs)++; };
            ups = downs = 0;
        }

        Amount_Slider& slider() { return swing().amount_slider; }
        // Static so the captureless arrow lambda can reach the counts; being shared, they carry
        // over between rigs unless reset.
        static inline int ups = 0;
        static inline int downs = 0;
    };

TEST (TextSlider, TheArrowsTakeTheRightQuarterSplitAtHalfHeight)
{
    struct Case
    {
        juce::Point<float> at;
        int arrow;
    };
    // Arrow 1 is the upper half, 2 the lower, 0 neither: x 57 is the first column inside and 56.9
    // is outside, y 14.9 is still arrow 1 and 15 is already arrow 2, and x 75 or y 30 falls
    // outside.
    const Case cases[] = {
        { { 60.0f, 5.0f }, 1 }, { { 60.0f, 20.0f }, 2 }, { { 30.0f, 20.0f }, 0 }, { { 57.0f, 0.0f }, 1 }, { { 56.9f, 5.0f }, 0 },
        { { 74.9f, 14.9f }, 1 }, { { 74.9f, 15.0f }, 2 }, { { 57.0f, 29.9f }, 2 }, { { 75.0f, 5.0f }, 0 }, { { 60.0f, 30.0f }, 0 },
    };
    Slider_Rig rig;
    for (const auto& [at, arrow] : cases)
        EXPECT_EQ (rig.slider().arrow_at (at), arrow) << at.x << " " << at.y;
}

TEST (TextSlider, TheArrowUnderThePointerLightsAndLeavingTurnsBothGrey)
{
    struct Case
    {
        juce::Point<float> at;
        int hovered;
    };
    // The last move returns to arrow 1 after passing over no arrow, so the hover follows each move
    // rather than only the first.
    const Case moves[] = { { { 60.0f, 5.0f }, 1 }, { { 60.0f, 20.0f }, 2 }, { { 30.0f, 20.0f }, 0 }, { { 60.0f, 5.0f }, 1 } };
    Slider_Rig rig;
    for (const auto& [at, hovered] : moves)
    {
        rig.move (rig.slider(), at);
        EXPECT_EQ (rig.slider().hovered_arrow, hovered) << at.x << " " << at.y;
    }
    // Moving the pointer onto the swing section away from the slider counts as leaving it.
    rig.move (rig.swing(), { 20.0f, 20.0f });
    EXPECT_EQ (rig.slider().hovered_arrow, 0);
}

TEST (TextSlider, APressOnAnArrowCallsTheStepWhateverTheButton)
{
    struct Case
    {
        juce::Point<float> at;
        juce::ModifierKeys button;
        int ups, downs;
    };
    const Case cases[] = {
        { { 60.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 1, 0 },
        { { 60.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier, 0, 1 },
        { { 60.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier, 1, 0 },
        { { 30.0f, 15.0f }, juce::ModifierKeys::rightButtonModifier, 0, 0 },
    };
    // A fresh rig for each case zeroes the shared counts.
    for (const auto& [at, button, ups, downs] : cases)
    {
        Slider_Rig rig;
        const auto before = rig.slider().getValue();
        rig.press (rig.slider(), at, button);
        EXPECT_EQ (Slider_Rig::ups, ups) << at.y;
        EXPECT_EQ (Slider_Rig::downs, downs) << at.y;
        // The value stays put because the replaced arrow function only counts.
        EXPECT_EQ (rig.slider().getValue(), before);
    }
}

TEST (TextSlider, ADoubleClickOnAnArrowStepsTwiceAndResetsNothing)
{
    Slider_Rig rig;
    auto& amount = *rig.rig.processor.getState().params.swing.amount;
    amount.setValueNotifyingHost (0.3f);
    // Two clicks reach the arrow, so ups is 2, and the double-click does not reset the amount,
    // which keeps 0.3.
    rig.double_click (rig.slider(), { 60.0f, 5.0f });
    EXPECT_EQ (Slider_Rig::ups, 2);
    EXPECT_NEAR (amount.get(), 0.3f, 1.0e-6f);
}

TEST (TextSlider, ADisabledSliderShowsNotAvailable)
{
    Slider_Rig rig;
    auto& slider = rig.slider();
    rig.rig.processor.getState().params.swing.amount->setValueNotifyingHost (0.25f);
    EXPECT_EQ (slider.shown_text(), "25");
    // Disabling the parent section is enough for the slider to show "n/a"; re-enabling brings back
    // "25".
    rig.swing().setEnabled (false);
    EXPECT_EQ (slider.shown_text(), "n/a");
    rig.swing().setEnabled (true);
    EXPECT_EQ (slider.shown_text(), "25");
}
} // namespace text_slider_test
} // namespace vamba::test
