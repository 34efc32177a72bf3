#include "gui/presets/pack_visibility_toggle.h"

#include <algorithm>

#include "gui/look/gui_resources.h"

namespace vamba::gui::presets
{
namespace
{
    std::unique_ptr<juce::Drawable> loadIcon (const char* fileName)
    {
        const auto bytes = presets_gui_resources.open (fileName);
        return juce::Drawable::createFromImageData (bytes.data(), bytes.size());
    }
} // namespace

PackVisibilityToggle::PackVisibilityToggle (const bool& packShown)
    : juce::Button ("Show or hide pack"),
      shownIcon (loadIcon (shownIconFile)),
      hiddenIcon (loadIcon (hiddenIconFile)),
      active (&packShown)
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void PackVisibilityToggle::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    const auto& icon = *active ? shownIcon : hiddenIcon;
    if (icon == nullptr)
        return;
    const juce::Rectangle<float> area { 4.0f, 4.0f, (float) std::max (getWidth() - 8, 0), (float) std::max (getHeight() - 8, 0) };
    icon->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}
} // namespace vamba::gui::presets
