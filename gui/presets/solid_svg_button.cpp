#include "gui/presets/solid_svg_button.h"

#include "gui/look/gui_resources.h"
#include "gui/look/palette.h"
#include "gui/look/svg_drawable.h"

namespace vamba::gui::presets
{
SolidSVGButton::SolidSVGButton (const juce::String& svgFileName)
    : juce::Button (svgFileName),
      icon (parse_svg (presets_gui_resources.open (svgFileName.toStdString())))
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SolidSVGButton::~SolidSVGButton() = default;

void SolidSVGButton::useGreyColours()
{
    normalColour = colours::presetsGreyColour;
    hoverColour = colours::lightButtonColour;
    disabledColour = colours::presetsGreyColour;
}

void SolidSVGButton::useSingleColour (juce::Colour colour)
{
    normalColour = colour;
    hoverColour = colour;
    disabledColour = colour;
}

juce::Colour SolidSVGButton::currentColour (bool highlighted) const
{
    // isEnabled() is false also when any parent is disabled.
    if (! isEnabled())
        return disabledColour.value_or (normalColour);
    if (highlighted)
        return hoverColour.value_or (normalColour);
    return normalColour;
}

void SolidSVGButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    if (icon == nullptr)
        return;

    // The file draws in white; white is swapped for the state colour and back, so the next paint
    // starts from the same drawing.
    const auto colour = currentColour (shouldDrawButtonAsHighlighted);
    icon->replaceColour (juce::Colours::white, colour);
    icon->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    icon->replaceColour (colour, juce::Colours::white);
}
} // namespace vamba::gui::presets
