/*
 * Draws a calibration knob: the skin's ring face, a pie-ring filled by the normalised value, the
 * value text centred in the hole and the lower-cased label below. Binding is done through
 * `connect_parameter`, which also fixes the text function.
 */
#include "gui/sections/calibration/calibration_slider.h"

#include "gui/controls/control_context.h"
#include "gui/controls/pitch_display.h"
#include "gui/look/image_cache.h"
#include "gui/look/palette.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& ring_colour = colours::panelTextColour;
    constexpr float calibration_slider_disabled_alpha = 0.4f;
    constexpr float ring_inset = 9.0f;
    constexpr float value_font_height = 19.0f;
    constexpr float label_font_height = 25.0f;
    constexpr int calibration_slider_label_top = 116;
    constexpr int calibration_slider_label_height = 25;
} // namespace

Calibration_Slider::Calibration_Slider (Control_Context& c) : Slider_Base<chowdsp::SliderAttachment> (c)
{
    // With the wheel disabled on the knob, wheel events reach the scrolling page.
    setScrollWheelEnabled (false);
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 100.0, 1.0);
    ring_image = context.get_image (skin::Image_Tag::Calibration_Ring_Base);
}

Calibration_Slider::~Calibration_Slider() = default;

void Calibration_Slider::connect_parameter (chowdsp::FloatParameter* parameter)
{
    // A null parameter unbinds the knob, and after that `paint` draws nothing. The text function
    // is chosen only at binding, so a change of note mode shows only after a rebind.
    attach (parameter);
    if (parameter == nullptr)
        return;

    const auto as_note = is_pitch_parameter (context, *parameter) && edit_voice_shows_notes (context);
    textFromValueFunction = value_text_function (*parameter, as_note);
}

void Calibration_Slider::paint (juce::Graphics& g)
{
    if (! is_bound())
        return;

    const auto value = get_normalised_value();
    const auto alpha = isEnabled() ? 1.0f : calibration_slider_disabled_alpha;
    const auto colour = ring_colour.withAlpha (alpha);
    // For example, a width of 120 gives a ring 120 − 2 × 9 = 102 pixels across. A width of 18 or
    // less gives 0.
    const auto d = std::max (static_cast<float> (getWidth()) - 2.0f * ring_inset, 0.0f);

    if (ring_image != nullptr && ring_image->isValid())
        g.drawImage (*ring_image, { ring_inset, ring_inset, d, d }, juce::RectanglePlacement::stretchToFit);

    // Angles run clockwise from twelve o'clock: the ring starts at six and fills clockwise.
    const auto pi = juce::MathConstants<float>::pi;
    // A value of 0 gives −π and no segment. A value of 0.5 gives 0, a half ring through nine
    // o'clock. A value of 1 gives π, the full ring.
    const auto end_angle = 2.0f * pi * value - pi;
    g.setColour (colour);
    if (end_angle > -pi)
    {
        juce::Path ring;
        ring.addPieSegment ({ ring_inset, ring_inset, d, d }, -pi, end_angle, ring_inner_proportion);
        g.fillPath (ring);
    }

    // For d = 102, t = (0.22 × 102 + 5) / 2 = 13.72. That gives q = round(22.72) = 23 and e =
    // round(74.56) = 75, so the text box is 75 pixels square inside the hole.
    const auto t = ((1.0f - ring_inner_proportion) * d + 5.0f) / 2.0f;
    const auto q = static_cast<float> (juce::roundToInt (t + ring_inset));
    const auto e = static_cast<float> (juce::roundToInt (std::max (d - 2.0f * t, 0.0f)));
    const auto text = textFromValueFunction != nullptr ? textFromValueFunction (getValue()) : getTextFromValue (getValue());
    g.setFont (juce::Font (context.font).withHeight (value_font_height));
    g.drawText (text, juce::Rectangle<float> { q, q, e, e }, juce::Justification::centred, true);

    // A switchable knob's label starts up to 20 pixels right, never beyond the knob's width, which
    // leaves room for the group's switch.
    const auto x0 = switchable ? std::min (getWidth(), switch_room) : 0;
    g.setFont (juce::Font (context.font).withHeight (label_font_height));
    g.drawText (juce::String (label.data(), label.size()).toLowerCase(),
                juce::Rectangle<int> { x0, calibration_slider_label_top, getWidth() - x0, calibration_slider_label_height },
                juce::Justification::centredTop,
                true);
}
} // namespace vamba::gui
