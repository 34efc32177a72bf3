#include "gui/controls/text_slider.h"
#include "tests/gui/controls/controls_rig.h"

#include <gtest/gtest.h>

namespace text_slider_gestures_test
{
using Amount_Slider = vamba::gui::Text_Slider<chowdsp::SliderAttachment>;
using Rhythm_Slider = vamba::gui::Text_Slider<chowdsp::SliderChoiceAttachment>;

/** Two 75 x 30 text sliders on the canvas, as the swing menu places them, over the swing amount
    (0 to 1, linear) and the swing rhythm (two choices). The arrows' column is x 57 to 75, split at
    y 15; each arrow press is recorded instead of stepping the value. */
struct Text_Slider_Gestures : vamba::test::Controls_Editor
{
    Text_Slider_Gestures()
    {
        amount_slider.attach (&amount());
        amount_slider.text_function = [] (const Amount_Slider&) { return juce::String ("amount"); };
        amount_slider.arrow_function = [calls = &arrow_calls] (Amount_Slider&, bool up) { calls->push_back (up); };
        place (amount_slider, { 100, 100, 75, 30 });

        rhythm_slider.attach (&rhythm());
        rhythm_slider.text_function = [] (const Rhythm_Slider&) { return juce::String ("rhythm"); };
        rhythm_slider.arrow_function = [calls = &arrow_calls] (Rhythm_Slider&, bool up) { calls->push_back (up); };
        rhythm_slider.setMouseDragSensitivity (5);
        place (rhythm_slider, { 100, 150, 75, 30 });
    }

    chowdsp::FloatParameter& amount() { return parameter ("swing_amount"); }
    chowdsp::ChoiceParameter& rhythm() { return parameter<chowdsp::ChoiceParameter> ("swing_rhythm"); }

    template <typename Slider>
    void press (Slider& slider, juce::Point<float> at, juce::ModifierKeys mods)
    {
        slider.mouseDown (event_on (slider, at, mods));
        slider.mouseUp (event_on (slider, at, {}));
    }

    template <typename Slider>
    void drag_up (Slider& slider, juce::Point<float> from, float by)
    {
        const juce::Point<float> to { from.x, from.y - by };
        slider.mouseDown (event_on (slider, from));
        slider.mouseDrag (event_on (slider, to, juce::ModifierKeys::leftButtonModifier, 1, from));
        slider.mouseUp (event_on (slider, to, {}, 1, from));
    }

    const juce::Point<float> on_text { 30.0f, 15.0f };
    const juce::Point<float> on_upper_arrow { 60.0f, 5.0f };
    Amount_Slider amount_slider { context() };
    Rhythm_Slider rhythm_slider { context() };
    std::vector<bool> arrow_calls;
};

TEST_F (Text_Slider_Gestures, ARightPressOnTheTextShowsTheHostsMenuAndOnAnArrowSteps)
{
    press (amount_slider, on_text, juce::ModifierKeys::rightButtonModifier); // no host context: nothing
    EXPECT_TRUE (arrow_calls.empty());

    vamba::test::Menu_Host host;
    editor->setHostContext (&host);
    press (amount_slider, on_text, juce::ModifierKeys::rightButtonModifier);
    press (rhythm_slider, on_text, juce::ModifierKeys::rightButtonModifier);
    press (amount_slider, on_upper_arrow, juce::ModifierKeys::rightButtonModifier);
    editor->setHostContext (nullptr);

    ASSERT_EQ (host.shown.size(), 2u);
    EXPECT_EQ (host.shown[0], &amount());
    EXPECT_EQ (host.shown[1], &rhythm());
    EXPECT_EQ (arrow_calls, (std::vector<bool> { true }));
}

struct AmountDragCase
{
    float from, by, to;
};
// The proportion at the press plus the distance dragged up over 250 units, held to 0..1.
constexpr AmountDragCase amount_drag_cases[] = {
    { 0.2f, 125.0f, 0.7f }, { 0.2f, 25.0f, 0.3f }, { 0.2f, 500.0f, 1.0f }, { 0.6f, -100.0f, 0.2f }
};

TEST_F (Text_Slider_Gestures, DraggingTheTextMovesTheAmountByTheDistanceOverTwoHundredFifty)
{
    for (auto [from, by, to] : amount_drag_cases)
    {
        amount().setValueNotifyingHost (from);
        drag_up (amount_slider, on_text, by);
        EXPECT_NEAR (amount().get(), to, 1.0e-4f) << from << " dragged by " << by;
    }
    EXPECT_TRUE (arrow_calls.empty());
}

struct RhythmDragCase
{
    float by;
    int index;
};
// Two choices over a drag distance of 5: past half of it the value rounds to the second choice.
constexpr RhythmDragCase rhythm_drag_cases[] = { { 1.0f, 0 }, { 2.4f, 0 }, { 2.6f, 1 }, { 20.0f, 1 } };

TEST_F (Text_Slider_Gestures, TheRhythmSwitchesOnceDraggedHalfItsFiveUnits)
{
    for (auto [by, index] : rhythm_drag_cases)
    {
        rhythm().setValueNotifyingHost (0.0f);
        drag_up (rhythm_slider, on_text, by);
        EXPECT_EQ (rhythm().getIndex(), index) << by;
    }
}
} // namespace text_slider_gestures_test
