/*
 * Draws a round knob over a cached body image. A pie-shaped ring in the voice colour shows the
 * normalised value. The middle shows the tinted SVG icon, or the value text while the pointer is
 * over the knob. The icon always carries the knob's current colour, because each recolour swaps
 * the old colour for the new one.
 */
#include "gui/controls/rotary_slider.h"

#include <algorithm>

#include "gui/controls/control_context.h"
#include "gui/look/image_cache.h"
#include "gui/look/palette.h"
#include "gui/look/svg_drawable.h"

namespace vamba::gui
{
Rotary_Slider::Rotary_Slider (Control_Context& c, std::string_view icon_file)
    : Slider_Base (c),
      icon (load_svg (icon_file)),
      colour (constants::voice_colour (static_cast<size_t> (c.edit_voice->get())))
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::TextBoxLeft, true, 0, 0);
    // The icon files are drawn in icon_file_colour; swapping it here is what lets set_colour find
    // the old colour later.
    if (icon != nullptr)
        icon->replaceColour (juce::Colour (icon_file_colour), colour);
    knob_base_image = c.get_image (skin::Image_Tag::Knob_Base);
}

Rotary_Slider::~Rotary_Slider()
{
    icon.reset();
}

void Rotary_Slider::connect_parameter (chowdsp::FloatParameter* parameter)
{
    attach (parameter);
}

void Rotary_Slider::set_colour (juce::Colour new_colour)
{
    // This must run before colour is reassigned, since replaceColour searches the icon for the old
    // colour.
    if (icon != nullptr)
        icon->replaceColour (colour, new_colour);
    colour = new_colour;
    repaint();
}

void Rotary_Slider::paint (juce::Graphics& g)
{
    const auto* parameter = get_parameter();
    const auto q = get_normalised_value();

    // If the image is missing or invalid, the knob is drawn without a body.
    if (knob_base_image != nullptr && knob_base_image->isValid())
        g.drawImage (*knob_base_image, base_area);

    if (hovered)
    {
        // While the pointer is over an unbound knob, the middle stays empty instead of showing the
        // icon.
        if (parameter != nullptr && textFromValueFunction != nullptr)
        {
            g.setColour (colour);
            g.setFont (juce::Font (context.font).withHeight (value_text_height));
            g.drawText (textFromValueFunction (getValue()), value_text_area, juce::Justification::centred, true);
        }
    }
    else if (icon != nullptr)
    {
        icon->drawWithin (g, icon_area, juce::RectanglePlacement::centred, 1.0f);
    }

    // Angles from 12 o'clock, clockwise: a plain knob fills from 6 o'clock round to its value (a
    // full ring at the top of the range), a bipolar one from 12 o'clock either way.
    const auto pi = juce::MathConstants<float>::pi;
    const auto from = bipolar ? 0.0f : -pi;
    // At q = 0.25 a plain knob runs from -π to -π/2, from 6 to 9 o'clock; a bipolar knob runs from
    // 0 to -π/2, from 12 to 9 o'clock.
    const auto to = bipolar ? 2.0f * pi * (q - 0.5f) : 2.0f * pi * q - pi;
    // At q = 0 for a plain knob, which includes an unbound one, or q = 0.5 for a bipolar one, the
    // segment would be empty.
    if (from == to)
        return;

    // The size is clamped at zero, so a knob smaller than twice the inset gets an empty ring
    // rather than a negative size.
    const auto ring = juce::Rectangle<float> { ring_inset,
                                               ring_inset,
                                               std::max (static_cast<float> (getWidth()) - 2.0f * ring_inset, 0.0f),
                                               std::max (static_cast<float> (getHeight()) - 2.0f * ring_inset, 0.0f) };
    juce::Path segment;
    segment.addPieSegment (ring, from, to, ring_inner_proportion);
    g.setColour (colour);
    g.fillPath (segment);
}
} // namespace vamba::gui
