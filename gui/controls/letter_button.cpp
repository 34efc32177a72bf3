#include "gui/controls/letter_button.h"

#include <algorithm>

#include "gui/controls/attach_in_place.h"
#include "gui/controls/host_context_menu.h"

namespace vamba::gui
{
namespace
{
    /** A fifth of the way to white, per channel, in whole steps. */
    juce::Colour lightened (juce::Colour c)
    {
        auto toward_white = [] (juce::uint8 channel) { return static_cast<juce::uint8> (channel + (255 - channel) / 5); };
        return juce::Colour (toward_white (c.getRed()), toward_white (c.getGreen()), toward_white (c.getBlue()), c.getAlpha());
    }
} // namespace

Letter_Button::Letter_Button (Control_Context& c, std::string_view letter_text) : juce::Button ({}), context (c), letter (letter_text)
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setClickingTogglesState (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    context.connections.append (context.on_blink.connect ([this] {
        if (! getToggleState())
            return;
        repaint();
        if (isShowing())
            context.keep_blinking();
    }));
}

Letter_Button::~Letter_Button()
{
    attachment.reset();
}

void Letter_Button::connect_parameter (chowdsp::BoolParameter* parameter)
{
    attach_in_place (context, attachment, bound_parameter, parameter, static_cast<juce::Button&> (*this));
}

void Letter_Button::mouseDown (const juce::MouseEvent& e)
{
    click_modifiers = e.mods;
    if (show_host_context_menu (context, get_parameter(), e))
        return;

    juce::Button::mouseDown (e);
}

void Letter_Button::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);
    click_modifiers = {};
}

bool Letter_Button::is_lit() const noexcept
{
    return getToggleState() && context.blink_on;
}

void Letter_Button::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto box = juce::Rectangle<float> { 1.0f,
                                              1.0f,
                                              std::max (static_cast<float> (getWidth()) - 2.0f, 0.0f),
                                              std::max (static_cast<float> (getHeight()) - 2.0f, 0.0f) };
    // Drawn on, it blinks: the blink turns while a button on is seen.
    if (getToggleState())
        context.keep_blinking();
    const auto lit = is_lit();
    const auto text = juce::Colour (lit ? lit_text_colour : (highlighted ? hover_text_colour : text_colour));

    if (lit)
    {
        g.setColour (highlighted ? lightened (colour) : colour);
        g.fillRoundedRectangle (box, corner);
    }

    g.setColour (text);
    if (outline)
        g.drawRoundedRectangle (box, corner, outline_thickness);

    g.setFont (juce::Font (context.font).withHeight (letter_height));
    g.drawText (juce::String (letter.data(), letter.size()), box.withPosition (1.0f, 2.0f), juce::Justification::centred, true);
}
} // namespace vamba::gui
