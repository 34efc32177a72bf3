#include "gui/sections/top_bar/midi_button.h"

#include "gui/controls/control_context.h"
#include "gui/controls/tooltip.h"
#include "gui/look/svg_drawable.h"

namespace vamba::gui
{
Midi_Button::Midi_Button (Control_Context& c)
    : juce::Button ({}), context (c), icon_on (load_svg ("Vamba_Icon_Midi_On.svg")), icon_off (load_svg ("Vamba_Icon_Midi_Off.svg"))
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Midi_Button::~Midi_Button()
{
    icon_off.reset();
    icon_on.reset();
}

void Midi_Button::mouseMove (const juce::MouseEvent& e)
{
    juce::Button::mouseMove (e);
    context.set_tooltip (tooltip_id);
}

void Midi_Button::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    hide_tooltip (context);
}

void Midi_Button::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto on = getToggleState();
    const auto opacity = (on || highlighted || down) ? 1.0f : dimmed_opacity;
    if (auto* icon = on ? icon_on.get() : icon_off.get())
        icon->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, opacity);
}
} // namespace vamba::gui
