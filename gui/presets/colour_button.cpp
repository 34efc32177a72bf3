#include "gui/presets/colour_button.h"

#include <algorithm>

#include "gui/look/palette.h"

namespace vamba::gui::presets
{
juce::Colour colourOfTag (vamba::presets::PresetColourTag tag) noexcept
{
    using vamba::presets::PresetColourTag;
    switch (tag)
    {
        case PresetColourTag::grey:
            return colours::presetTagGreyColour;
        case PresetColourTag::yellow:
            return colours::presetTagYellowColour;
        case PresetColourTag::orange:
            return colours::presetTagOrangeColour;
        case PresetColourTag::red:
            return colours::presetTagRedColour;
    }
    return juce::Colours::white;
}

ColourButton::ColourButton() : juce::Button ({})
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ColourButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (tagColour.has_value())
    {
        g.setColour (*tagColour);
        g.fillEllipse (0.0f, 0.0f, w, h);
        return;
    }

    const auto c = highlighted ? symbolHoverColour : symbolColour;
    g.setColour (c);
    g.fillEllipse (0.0f, 0.0f, w, h);
    g.setColour (juce::Colours::black);
    g.fillEllipse (4.0f, 4.0f, std::max (w - 8.0f, 0.0f), std::max (h - 8.0f, 0.0f));
    g.setColour (c);
    g.drawLine (5.0f, std::max (h - 4.0f, 0.0f), std::max (w - 4.0f, 0.0f), 3.0f, 3.0f);
}
} // namespace vamba::gui::presets
