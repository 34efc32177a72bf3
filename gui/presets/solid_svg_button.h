#pragma once

#include <memory>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui::presets
{
/** An icon button of the preset browser: a single-colour SVG of the browser's resource set, drawn
    white in the file and painted in the colour of the button's state. The colours start pure red,
    so an icon whose creator forgot to colour it shows up at once. */
class SolidSVGButton : public juce::Button
{
public:
    /** The button is named after the file; the pointing hand is its cursor. */
    explicit SolidSVGButton (const juce::String& svgFileName);
    ~SolidSVGButton() override;

    /** The browser's usual look: grey at rest and when disabled, near-white under the mouse. */
    void useGreyColours();
    /** One colour for every state (the green shop button). */
    void useSingleColour (juce::Colour colour);

    juce::Colour normalColour { 0xFFFF0000u };
    std::optional<juce::Colour> hoverColour { juce::Colour (0xFFFF0000u) };
    std::optional<juce::Colour> disabledColour { juce::Colour (0xFFFF0000u) };
    /** Null only if the file were not an SVG drawing; the button then paints nothing. */
    std::unique_ptr<juce::Drawable> icon;

    /** The colour the icon is painted in right now. */
    juce::Colour currentColour (bool highlighted) const;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
} // namespace vamba::gui::presets
