#include "gui/sections/mixer/level_slider.h"

#include <algorithm>

namespace vamba::gui
{
namespace
{
    constexpr float bar_corner = 5.0f;
    constexpr float bar_span = Vertical_Slider::bar_bottom - Vertical_Slider::bar_top;

    bool drawable (const juce::Image* image) { return image != nullptr && image->isValid(); }

    /** Where the bar of a level begins; the groove's bottom for a level that draws no bar. */
    float meter_bar_top (float level) noexcept
    {
        return std::min ((1.0f - level) * bar_span + Vertical_Slider::bar_top, Vertical_Slider::bar_bottom);
    }
} // namespace

juce::Rectangle<int> Level_Slider::meter_band (float from, float to) noexcept
{
    const auto higher = std::min (meter_bar_top (from), meter_bar_top (to));
    const auto lower = std::max (meter_bar_top (from), meter_bar_top (to));
    if (higher >= bar_bottom)
        return {}; // no bar at either level
    // Below the lower end both bars are the same straight sides, once past the lower bar's rounded
    // top; a bar shorter than its two corners rounds its bottom too, and then the band reaches it.
    const auto band_bottom = std::min (lower + 2.0f * bar_corner, bar_bottom);
    return juce::Rectangle<float>::leftTopRightBottom (bar_x, higher, bar_x + bar_width, band_bottom).expanded (1.0f).getSmallestIntegerContainer();
}

void Level_Slider::show_meter_level (float level)
{
    const auto band = meter_band (meter_level, level);
    meter_level = level;
    repaint (band);
}

void Level_Slider::paint (juce::Graphics& g)
{
    if (g.getClipBounds().isEmpty())
        return;

    if (drawable (track_image))
        g.drawImage (*track_image, track_area, juce::RectanglePlacement::stretchToFit);

    const auto top = (1.0f - meter_level) * bar_span + bar_top;
    const auto height = std::max (bar_bottom - top, 0.0f);
    if (height > 0.0f)
    {
        g.setColour (colour);
        g.fillRoundedRectangle ({ bar_x, top, bar_width, height }, bar_corner);
    }

    // Opaque black, so the cap image is drawn at full strength.
    g.setColour (juce::Colours::black);
    if (drawable (knob_image))
        g.drawImage (*knob_image, { knob_x, (1.0f - get_normalised_value()) * knob_travel, knob_size, knob_size }, juce::RectanglePlacement::stretchToFit);
}
} // namespace vamba::gui
