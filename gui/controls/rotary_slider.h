#pragma once

#include <memory>
#include <string_view>

#include "gui/controls/slider_base.h"

namespace vamba::gui
{
/** A round knob: the knob body image, a value ring in the voice's colour and an SVG symbol in the
    middle, which gives way to the value text while the pointer is over the knob. Message thread. */
class Rotary_Slider : public Slider_Base<chowdsp::SliderAttachment>
{
public:
    inline static const juce::Rectangle<float> base_area { 1.0f, 1.0f, 110.0f, 110.0f };
    inline static const juce::Rectangle<float> icon_area { 42.5f, 42.5f, 28.0f, 28.0f };
    inline static const juce::Rectangle<float> value_text_area { 26.5f, 42.5f, 60.0f, 28.0f };
    static constexpr float ring_inset = 10.0f, ring_inner_proportion = 0.79f, value_text_height = 20.0f;
    /** The colour the icon files are drawn in; the knob replaces it by its own. */
    static constexpr juce::uint32 icon_file_colour = 0xFF78F2FFu;

    /** Takes its colour from the edited voice and tints the icon `icon_file` of the GUI resources. */
    Rotary_Slider (Control_Context& context, std::string_view icon_file);
    /** The icon goes first, then the slider. */
    ~Rotary_Slider() override;

    /** Binds, rebinds or (null) unbinds the knob; see `Slider_Base::attach`. */
    void connect_parameter (chowdsp::FloatParameter* parameter);

    /** Recolours the ring, the value text and the icon (the old colour is replaced in the icon). */
    void set_colour (juce::Colour new_colour);

    void paint (juce::Graphics& g) override;

    juce::Image* knob_base_image;
    /** Null when the file is not an SVG drawing. */
    std::unique_ptr<juce::Drawable> icon;
    juce::Colour colour;
};
} // namespace vamba::gui
