/*
 * Lays out, draws and maps the mouse for the vertical fader. `connect_parameter` binds the
 * attachment, then decides from the parameter whether the notes/Hz switch shows and which value
 * text the label uses. `paint` reads the bound value through `get_drawn_position` for the bar and
 * the cap, and replaces the label with the value text while hovered. `proportionOfLengthToValue`
 * and `valueToProportionOfLength` replace the slider's own mapping so that the cap's centre, not
 * the track's ends, lines up with the mouse. Both mappings go through the parameter's normalisable
 * range and turn the value over when inverted.
 */
#include "gui/controls/vertical_slider.h"

#include <algorithm>
#include <string_view>

#include "gui/controls/control_context.h"
#include "gui/controls/label_font.h"
#include "gui/controls/pitch_display.h"
#include "gui/look/image_cache.h"

namespace vamba::gui
{
namespace
{
    /** Tuning faders whose note or hertz text needs the larger fixed height to stay readable. */
    constexpr std::string_view large_text_ids[] { "kick_a_frequency", "kick_b_frequency", "block_freq", "tonal_frequency" };
    // A fixed height for those faders' hovered text, used instead of a size fitted to the label
    // box.
    constexpr float large_text_height = 18.6f;

    bool shows_large_text (const juce::RangedAudioParameter* parameter)
    {
        if (parameter == nullptr)
            return false;
        // The id is compared by its UTF-8 bytes against the table; a null parameter never matches.
        const auto id = std::string_view { parameter->paramID.toRawUTF8(), parameter->paramID.getNumBytesAsUTF8() };
        return std::find (std::begin (large_text_ids), std::end (large_text_ids), id) != std::end (large_text_ids);
    }

    void draw_image_if_loaded (juce::Graphics& g, const juce::Image* image, juce::Rectangle<float> area)
    {
        // A missing or invalid skin image is left out, and the rest is still drawn.
        if (image != nullptr && image->isValid())
            g.drawImage (*image, area);
    }
} // namespace

Vertical_Slider::Vertical_Slider (Control_Context& c)
    : Slider_Base (c),
      track_image (c.get_image (skin::Image_Tag::Slider_Base)),
      knob_image (c.get_image (skin::Image_Tag::Fader)),
      notes_switch (c, "Vamba_Icon_Switch.svg")
{
    // Added hidden: `connect_parameter` shows it only for tuning parameters.
    addChildComponent (notes_switch);
    notes_switch.tooltip_id = Tooltip_Id::Notes_Hz;
    setSliderStyle (juce::Slider::LinearVertical);
    // A read-only text box of zero size, so no editor appears, while `textFromValueFunction` still
    // formats the hover text in `paint`.
    setTextBoxStyle (juce::Slider::TextBoxLeft, true, 0, 0);
    // The edit section listens to the snap bits and rebinds its sliders, which switches the text.
    notes_switch.onClick = [this] { toggle_edit_voice_notes (context); };
}

Vertical_Slider::~Vertical_Slider() = default;

void Vertical_Slider::connect_parameter (chowdsp::FloatParameter* parameter)
{
    attach (parameter);
    // Null leaves `is_pitch`, the switch and the text function as they were.
    if (parameter == nullptr)
        return;

    // Recomputed on every bind, so rebinding to a parameter that is not a tuning parameter hides
    // the switch again.
    is_pitch = is_pitch_parameter (context, *parameter);
    notes_switch.setVisible (is_pitch);
    if (is_pitch)
        notes_switch.toFront (false);

    // Notes only for a tuning parameter while the edited voice shows notes; this is fixed at
    // connect time, so a snap change needs another connect.
    textFromValueFunction = value_text_function (*parameter, is_pitch && edit_voice_shows_notes (context));
}

float Vertical_Slider::get_drawn_position() const
{
    const auto q = get_normalised_value();
    return inverted ? 1.0f - q : q;
}

bool Vertical_Slider::hitTest (int x, int y)
{
    // Presses count only in the cap's column, x 18..62 down to y 236, and on the switch while it
    // shows; anywhere else the press is not taken by this component.
    if (x >= hit_left && x < hit_right && y >= 0 && y < hit_bottom)
        return true;
    return notes_switch.isVisible() && notes_switch.getBounds().contains (x, y);
}

void Vertical_Slider::resized()
{
    juce::Slider::resized();
    // The switch keeps its fixed place whatever the component's size.
    notes_switch.setBounds (switch_bounds);
}

double Vertical_Slider::proportionOfLengthToValue (double proportion)
{
    const auto* parameter = get_parameter();
    if (parameter == nullptr)
        return 0.0;

    // The cap's centre moves from 22 (value 1) to 214 (value 0): put it under the mouse.
    const auto height = static_cast<float> (getHeight());
    const auto y = (1.0f - static_cast<float> (proportion)) * height;
    // On a 272-unit slider, a mouse at y = 118 gives u = 1 - 96/192 = 0.5, while y = 22 gives 1
    // and y = 214 gives 0.
    auto u = 1.0f - (y - knob_top_centre) / knob_travel;
    if (inverted)
        u = 1.0f - u;
    return static_cast<double> (parameter->getNormalisableRange().convertFrom0to1 (u));
}

double Vertical_Slider::valueToProportionOfLength (double value)
{
    const auto* parameter = get_parameter();
    // An unbound slider reads 0, like `get_normalised_value`.
    const auto u = parameter != nullptr ? parameter->getNormalisableRange().convertTo0to1 (static_cast<float> (value)) : 0.0f;
    const auto w = inverted ? 1.0f - u : u;
    const auto height = static_cast<float> (getHeight());
    // The inverse of `proportionOfLengthToValue`: w = 0.5 puts the cap's centre at 96 + 22 = 118,
    // which on a 272-unit slider is the proportion 1 - 118/272, about 0.566.
    return static_cast<double> (1.0f - ((1.0f - w) * knob_travel + knob_top_centre) / height);
}

void Vertical_Slider::paint (juce::Graphics& g)
{
    const auto position = get_drawn_position();

    draw_image_if_loaded (g, track_image, track_area);

    const auto bar_span = bar_bottom - bar_top;
    // A bipolar bar grows from the middle. Position 0.8 fills from 20% of the span down to the
    // middle, and position 0.3 fills from the middle down to 70%. A bar that is not bipolar fills
    // from 1 - position down to the bottom.
    const auto top = bipolar ? bar_top + bar_span * std::min (1.0f - position, 0.5f) : bar_top + bar_span * (1.0f - position);
    const auto bottom = bipolar ? bar_bottom - bar_span * std::min (position, 0.5f) : bar_bottom;
    // The bar is empty, and skipped, at exactly 0.5 when bipolar and at 0 otherwise.
    if (bottom > top)
    {
        g.setColour (colour);
        g.fillRoundedRectangle (bar_x, top, bar_width, bottom - top, 5.0f);
    }

    // The cap's top sits at 192 x (1 - position), so its centre runs from 22 at position 1 to 214
    // at position 0.
    draw_image_if_loaded (g, knob_image, { knob_x, knob_travel * (1.0f - position), knob_size, knob_size });

    // The value text shows only while hovered and while a formatter is set; otherwise the short
    // label shows.
    const auto shows_value = hovered && textFromValueFunction != nullptr;
    const auto text = shows_value ? textFromValueFunction (getValue()) : juce::String (label.data(), label.size());

    // Beside a visible switch the text starts 20 units in.
    const auto indent = notes_switch.isVisible() ? label_indent_beside_switch : 0.0f;
    const auto width = static_cast<float> (getWidth()) - indent;
    const auto font = hovered && shows_large_text (get_parameter())
                          ? juce::Font (context.font).withHeight (large_text_height)
                          : get_font_for_label (context, { indent, label_top, width, label_height }, text);

    g.setColour (juce::Colour (text_colour));
    g.setFont (font);
    // Centred vertically by hand in the label box, using the height of the chosen font.
    g.drawText (text, juce::Rectangle<float> { indent, label_top + (label_height - font.getHeight()) / 2.0f, width, label_height },
                juce::Justification::centredTop, true);
}
} // namespace vamba::gui
