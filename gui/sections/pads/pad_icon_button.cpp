/*
 * Gives a pad's icon button a dome-shaped hit area, rebuilt on each resize, and draws the icon at
 * a fixed spot given in pad coordinates rather than in the button's own bounds.
 */
#include "gui/sections/pads/pad_icon_button.h"

#include "gui/sections/pads/pad_layout.h"

namespace vamba::gui
{
Pad_Icon_Button::Pad_Icon_Button (Control_Context& c, std::string_view icon_file) : Icon_Button (c, icon_file)
{
}

bool Pad_Icon_Button::hitTest (int x, int y)
{
    return dome.contains ((float) x, (float) y);
}

void Pad_Icon_Button::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    dome.clear();
    // Centre at the bottom edge's midpoint, radii w/2 and h, swept from -pi/2 through 0 to pi/2:
    // for a 65 x 35 button the arc runs from (0, 35) over (32.5, 0) to (65, 35), and closing it
    // adds the bottom edge.
    dome.addCentredArc (w / 2.0f, h, w / 2.0f, h, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
    dome.closeSubPath();
}

void Pad_Icon_Button::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    juce::ignoreUnused (down);
    if (icon == nullptr)
        return;
    // The icon's place is fixed in the pad; the button only lends its dome to the mouse.
    const auto area = pad_layout::icon_drawing_area.translated ((float) -getX(), (float) -getY());
    icon->drawWithin (g, area, juce::RectanglePlacement::centred, highlighted ? 1.0f : dimmed_opacity);
}
} // namespace vamba::gui
