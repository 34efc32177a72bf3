/*
 * Draws and drives the bar that opens and closes the duck menu. The constructor registers itself
 * with the menu through `menu.button` and sends clicks to `toggle_menu`, which hides the menu if
 * it is showing and otherwise shows it and raises it. Painting reads the menu's visibility for the
 * chevron's direction and its summary for the text, so a repaint is enough to follow any change in
 * either. Hovering sets the duck-inputs tooltip and leaving hides it.
 */
#include "gui/sections/mix_page/duck_menu_button.h"

#include "gui/controls/control_context.h"
#include "gui/controls/tooltip.h"
#include "gui/look/palette.h"
#include "gui/look/tooltips_map.h"
#include "gui/sections/mix_page/duck_menu.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour outline_colour { 0xE6000000u };
    const juce::Colour& duck_menu_button_text_colour = colours::panelTextColour;
    constexpr float duck_menu_button_corner = 5.0f;
    constexpr float outline_thickness = 1.5f;
    constexpr float chevron_thickness = 2.0f;
    constexpr float duck_menu_button_text_height = 22.0f;
    // Spans x 8 to 156, so the text stops just left of the chevron, which starts at x 157.5.
    const juce::Rectangle<float> summary_area { 8.0f, 5.0f, 148.0f, 22.0f };

    /** Points up; the centre of its bounds is (164, 15.75). */
    juce::Path chevron()
    {
        juce::Path path;
        path.startNewSubPath (157.5f, 19.5f);
        path.lineTo (164.0f, 12.0f);
        path.lineTo (170.5f, 19.5f);
        return path;
    }
} // namespace

Duck_Menu_Button::Duck_Menu_Button (Control_Context& c, Duck_Menu& m) : juce::Button ("Duck_Menu_Button"), context (c), menu (m)
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // From here on the menu can reach its button; this happens before `onClick` is set, so no
    // click can toggle the menu before the link exists.
    menu.button = this;
    onClick = [this] { toggle_menu(); };
}

void Duck_Menu_Button::toggle_menu()
{
    if (menu.isVisible())
    {
        menu.setVisible (false);
        return;
    }
    menu.setVisible (true);
    // Raises the menu above its siblings; the false argument keeps it from taking the keyboard
    // focus.
    menu.toFront (false);
}

void Duck_Menu_Button::mouseMove (const juce::MouseEvent& e)
{
    juce::Button::mouseMove (e);
    context.set_tooltip (Tooltip_Id::Duck_Inputs);
}

void Duck_Menu_Button::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    hide_tooltip (context);
}

void Duck_Menu_Button::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setColour (outline_colour);
    // Inset 1 unit left and right and 2 top and bottom so the 1.5-unit stroke fits inside the
    // bounds; `std::max` keeps the size from going negative on a button smaller than 2 by 4.
    g.drawRoundedRectangle (1.0f, 2.0f, std::max (w - 2.0f, 0.0f), std::max (h - 4.0f, 0.0f), duck_menu_button_corner, outline_thickness);

    auto path = chevron();
    if (menu.isVisible())
        path.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, 164.0f, 15.75f));
    g.setColour (duck_menu_button_text_colour);
    g.strokePath (path, juce::PathStrokeType (chevron_thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto text = menu.summary();
    g.setFont (juce::Font (context.font).withHeight (duck_menu_button_text_height));
    // The view carries its length because it need not end in a null; the final true lets text
    // wider than 148 units end in an ellipsis.
    g.drawText (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())), summary_area, juce::Justification::centred, true);
}
} // namespace vamba::gui
