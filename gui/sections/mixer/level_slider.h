#pragma once

#include "gui/controls/vertical_slider.h"

namespace vamba::gui
{
/** A mixer strip's level fader: the vertical fader's groove and cap with, in place of its value
    bar, the voice's post-fader meter in the voice's colour. The owning strip writes the meter level
    and repaints. No label: the strip writes the voice's name above the fader. */
class Level_Slider : public Vertical_Slider
{
public:
    using Vertical_Slider::Vertical_Slider;

    void paint (juce::Graphics& g) override;

    /** Shows the meter at `level`, repainting only the band of the groove where the bar's end
        moves. */
    void show_meter_level (float level);
    /** The part of the fader that differs between the bar at level `from` and at level `to`. */
    static juce::Rectangle<int> meter_band (float from, float to) noexcept;

    /** On the meter scale: 0 (or below) draws no bar, 1 fills the groove. */
    float meter_level = 0.0f;
};
} // namespace vamba::gui
