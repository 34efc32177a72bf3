#include "gui/look/palette.h"
#include "gui/sections/top_bar/exit_solo_button.h"

#include "gui/controls/control_context.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& exit_solo_button_text_colour = colours::panelTextColour;
    const juce::Colour exit_solo_button_separator_colour { 0x40909399u };
} // namespace

Exit_Solo_Button::Exit_Solo_Button (Control_Context& c) : juce::Button ({}), context (c)
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void Exit_Solo_Button::paintButton (juce::Graphics& g, bool, bool)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    g.setColour (exit_solo_button_text_colour);
    g.setFont (juce::Font (context.font).withHeight (text_height));
    g.drawText ("exit solo", juce::Rectangle<float> { 0.0f, 0.0f, width, height }, juce::Justification::centred, true);

    // A separator on the right edge; its inner half lies inside the button.
    g.setColour (exit_solo_button_separator_colour);
    g.drawLine (width, 0.0f, width, height, separator_thickness);
}
} // namespace vamba::gui
