#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/preset_colour_tag.h"

namespace vamba::gui::presets
{
/** The colour a preset's tag is shown in: grey, yellow, orange, red for the four tags, white for
    any other number (a damaged metadata file can hold one). */
juce::Colour colourOfTag (vamba::presets::PresetColourTag tag) noexcept;

/** A round colour swatch: a preset row's tag, a button of the tag chooser, the colour filter.
    Without a tag colour it draws the "no colour" symbol, a ring struck through. */
class ColourButton : public juce::Button
{
public:
    ColourButton();

    std::optional<juce::Colour> tagColour;
    /** The symbol's colours; used only while there is no tag colour. */
    juce::Colour symbolColour { juce::Colours::white };
    juce::Colour symbolHoverColour { juce::Colours::white };

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace vamba::gui::presets
