#include "gui/controls/icon_button.h"

#include "gui/controls/control_context.h"
#include "gui/controls/tooltip.h"
#include "gui/look/palette.h"
#include "gui/look/svg_drawable.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& fallback_colour = colours::panelTextColour;
    // A switch that is on sits on a faint light tile and is drawn at full strength.
    const juce::Colour lit_tile_colour = colours::panelTextColour.withAlpha (0.2f);
    constexpr float lit_tile_corner = 3.0f;
} // namespace

Icon_Button::Icon_Button (Control_Context& c, std::string_view icon_file) : juce::Button ({}), context (c), icon (load_svg (icon_file))
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Icon_Button::~Icon_Button()
{
    icon.reset();
}

void Icon_Button::mouseMove (const juce::MouseEvent& e)
{
    juce::Button::mouseMove (e);
    context.set_tooltip (tooltip_id);
}

void Icon_Button::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    hide_tooltip (context);
}

void Icon_Button::mouseDown (const juce::MouseEvent& e)
{
    mouse_down_modifiers = e.mods;
    juce::Button::mouseDown (e);
}

void Icon_Button::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);
    mouse_down_modifiers = {};
}

void Icon_Button::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool lit = getClickingTogglesState() && getToggleState();
    const auto opacity = (highlighted || down || lit || ! hover_dimming) ? 1.0f : dimmed_opacity;
    const auto area = getLocalBounds().toFloat();

    if (lit)
    {
        g.setColour (lit_tile_colour);
        g.fillRoundedRectangle (area, lit_tile_corner);
    }

    if (icon != nullptr)
    {
        icon->drawWithin (g, area, juce::RectanglePlacement::centred, opacity);
        return;
    }

    g.setColour (fallback_colour.withAlpha (static_cast<uint8_t> (juce::roundToInt (opacity * 255.0f))));
    g.setFont (juce::Font (context.font).withHeight (area.getHeight()));
    g.drawText (juce::String (static_cast<int> (fallback_number)), area, juce::Justification::centred, true);
}
} // namespace vamba::gui
