/*
 * Paints a mixer level slider: first the stretched track image, then a rounded bar in the slider's
 * colour rising from bar_bottom with the meter level, then the knob image placed by the normalised
 * value.
 */
#include "gui/panels/mixer/level_slider.h"

namespace vamba::gui
{
namespace
{
    constexpr float bar_corner = 5.0f;
    constexpr float bar_span = Vertical_Slider::bar_bottom - Vertical_Slider::bar_top;

    bool drawable (const juce::Image* image) { return image != nullptr && image->isValid(); }
} // namespace

void Level_Slider::paint (juce::Graphics& g)
{
    if (g.getClipBounds().isEmpty())
        return;

    if (drawable (track_image))
        g.drawImage (*track_image, track_area, juce::RectanglePlacement::stretchToFit);

    // A meter level of 0 puts the top at bar_bottom, so no bar is drawn; a level of 0.25 puts it
    // three quarters of the span below bar_top.
    const auto top = (1.0f - meter_level) * bar_span + bar_top;
    const auto height = std::max (bar_bottom - top, 0.0f);
    if (height > 0.0f)
    {
        g.setColour (colour);
        g.fillRoundedRectangle ({ bar_x, top, bar_width, height }, bar_corner);
    }

    // Opaque black, so the cap image is drawn at full strength.
    g.setColour (juce::Colours::black);
    // A normalised value of 1 puts the knob at y 0, and a value of 0 puts it at knob_travel.
    if (drawable (knob_image))
        g.drawImage (*knob_image, { knob_x, (1.0f - get_normalised_value()) * knob_travel, knob_size, knob_size }, juce::RectanglePlacement::stretchToFit);
}
} // namespace vamba::gui
