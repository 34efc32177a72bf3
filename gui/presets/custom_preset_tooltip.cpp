/*
 * Paints the hover label as a black pill inset by 1 unit, with a 1-unit white rim and centred text
 * whose height follows the pill's height.
 */
#include "gui/presets/custom_preset_tooltip.h"

#include "gui/presets/shared_font_cache.h"

namespace vamba::gui::presets
{
CustomPresetTooltip::CustomPresetTooltip() = default;
CustomPresetTooltip::~CustomPresetTooltip() = default;

void CustomPresetTooltip::paint (juce::Graphics& g)
{
    const auto pill = juce::Rectangle<int> (1, 1, juce::jmax (getWidth() - 2, 0), juce::jmax (getHeight() - 2, 0)).toFloat();
    constexpr float corner = 6.0f;

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (pill, corner);

    // For example, a 40-high label gives a 38-high pill and a 22.8-high font.
    g.setFont (juce::Font (SharedFontCache::getInstance().regular).withHeight (fontHeightRatio * pill.getHeight()));

    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (pill, corner, 1.0f);
    g.drawText (text, pill, juce::Justification::centred, true);
}
} // namespace vamba::gui::presets
