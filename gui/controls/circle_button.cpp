#include "gui/controls/circle_button.h"

#include "gui/controls/control_context.h"
#include "gui/look/menu_background.h"
#include "gui/look/menu_text.h"

namespace vamba::gui
{
namespace
{
    const juce::Rectangle<float> ring_area { 188.0f, 2.0f, 20.0f, 20.0f };
    const juce::Rectangle<float> dot_area { 192.0f, 6.0f, 12.0f, 12.0f };
    constexpr float ring_thickness = 2.0f;
} // namespace

void draw_menu_entry_label (const Control_Context& context, juce::Graphics& g, std::string_view label, juce::Rectangle<int> area)
{
    g.setFont (context.font.withHeight (static_cast<float> (area.getHeight())));
    g.drawText (menu_text (label), area, juce::Justification::centredLeft, true);
}

Circle_Button::Circle_Button (Control_Context& c, std::string_view text)
    : juce::Button (menu_text (text)), context (c), label (text)
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Circle_Button::~Circle_Button() = default;

void Circle_Button::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    g.setColour (menu_colours::light);
    draw_menu_entry_label (context, g, label, getLocalBounds());

    const bool on = getToggleState();
    g.setColour (on || highlighted ? menu_colours::light : menu_colours::grey);
    if (on)
        g.drawEllipse (ring_area, ring_thickness);
    g.fillEllipse (dot_area);
}
} // namespace vamba::gui
