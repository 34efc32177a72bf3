#include "gui/presets/edit_pack_panel.h"

#include <algorithm>

#include "gui/presets/shared_font_cache.h"

namespace vamba::gui::presets
{
namespace
{
    constexpr juce::uint32 entryGrey = 0xFF999999u;
    constexpr float labelHeight = 20.0f;
} // namespace

EditPackPanel::EditPackButton::EditPackButton (const juce::String& label) : juce::Button (label)
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void EditPackPanel::EditPackButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    if (highlighted)
    {
        g.fillAll (juce::Colour (entryGrey));
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setColour (juce::Colour (entryGrey));
    }
    g.setFont (SharedFontCache::getInstance().regular.withHeight (labelHeight));
    g.drawFittedText (getName(), getLocalBounds(), juce::Justification::centred, 1);
}

EditPackPanel::EditPackPanel()
{
    for (auto* entry : entries())
        addAndMakeVisible (entry);
}

void EditPackPanel::resized()
{
    auto area = getLocalBounds();
    const auto entryHeight = juce::roundToInt ((float) getHeight() * 0.25f);
    for (auto* entry : entries())
        entry->setBounds (area.removeFromTop (std::min (area.getHeight(), entryHeight)));
}
} // namespace vamba::gui::presets
