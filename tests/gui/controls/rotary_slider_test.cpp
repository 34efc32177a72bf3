/*
 * Tests the rotary slider on a controls editor. When it is built, the slider takes the edited
 * voice's colour and loads its icon. A drag with the mouse makes a single host gesture on the
 * connected parameter and turns the knob right as the pointer moves up.
 */
#include "gui/controls/rotary_slider.h"
#include "gui/look/palette.h"
#include "testing/host_log.h"
#include "tests/gui/controls/controls_rig.h"

#include <gtest/gtest.h>

namespace rotary_slider_test
{
using vamba::Voice;
using vamba::gui::Rotary_Slider;

using Knob = vamba::test::Controls_Editor;

struct ColourCase
{
    Voice edited;
    juce::uint32 colour;
};
constexpr ColourCase colour_cases[] = { { Voice::Kick_A, 0xFFFFC180u }, { Voice::Clap, 0xFF78F2FFu }, { Voice::Crash, 0xFFFFA5A5u } };

TEST_F (Knob, TakesTheEditedVoicesColour)
{
    for (auto [edited, colour] : colour_cases)
    {
        // The colour is read when the knob is constructed, so each case sets the edited voice
        // first and then builds a fresh knob.
        values().edit_voice.set (edited);
        Rotary_Slider pan { context(), "Vamba_Icon_Pan.svg" };
        EXPECT_EQ (pan.colour, juce::Colour (colour)) << static_cast<int> (edited);
        EXPECT_NE (pan.icon, nullptr);
    }
}

TEST_F (Knob, ADragIsOneHostGestureAndTheHostKnowsTheParameter)
{
    Rotary_Slider level { context(), "Vamba_Icon_Level.svg" };
    place (level, { 300, 300, 112, 112 });
    auto& pan = parameter ("kick_a_mixer_pan");
    level.connect_parameter (&pan);
    EXPECT_EQ (editor->getControlParameterIndex (level), pan.getParameterIndex());

    vamba::test::HostLog host { pan };
    const juce::Point<float> from { 56.0f, 56.0f };
    // Every drag and the release carry the press point as their down position, so the slider
    // measures from (56, 56), the middle of its 112 square, up to 60 units above.
    level.mouseDown (event_on (level, from));
    for (auto dy : { -10.0f, -30.0f, -60.0f })
        level.mouseDrag (event_on (level, from.translated (0.0f, dy), juce::ModifierKeys::leftButtonModifier, 1, from));
    level.mouseUp (event_on (level, from.translated (0.0f, -60.0f), {}, 1, from));

    EXPECT_EQ (host.count ("begin"), 1u);
    EXPECT_EQ (host.count ("end"), 1u);
    EXPECT_GE (host.count ("value"), 1u);
    EXPECT_GT (pan.get(), 0.0f) << "dragging up turns the knob right";
}
} // namespace rotary_slider_test
