#pragma once

#include "gui/controls/icon_button.h"
#include "gui/controls/slider_base.h"
#include "gui/look/palette.h"

namespace vamba::gui
{
/** A vertical fader: a groove image, a value bar in the owner's colour, a cap image whose centre
    follows the mouse, and under it a short label that turns into the value text while the pointer
    is over it. Tuning parameters also get a small switch beside the label that shows the edited
    voice's pitch as notes or as hertz. Owners give it at least 62 x 272 units. Message thread. */
class Vertical_Slider : public Slider_Base<chowdsp::SliderAttachment>
{
public:
    inline static const juce::Rectangle<float> track_area { 22.0f, 1.0f, 30.0f, 228.0f };
    static constexpr float bar_x = 32.0f, bar_width = 10.0f, bar_top = 12.0f, bar_bottom = 218.0f;
    static constexpr float knob_x = 18.0f, knob_size = 44.0f;
    /** The cap's top travels this far: from 0 (position 1) to 192 (position 0). */
    static constexpr float knob_travel = 192.0f;
    /** The cap's centre at position 1, in units from the top. */
    static constexpr float knob_top_centre = 22.0f;
    static constexpr int hit_left = 18, hit_right = 62, hit_bottom = 236;
    static constexpr float label_top = 247.5f, label_height = 24.0f, label_indent_beside_switch = 20.0f;
    inline static const juce::Rectangle<int> switch_bounds { 6, 250, 12, 16 };
    static inline const juce::Colour& text_colour = colours::panelTextColour;

    explicit Vertical_Slider (Control_Context& context);
    /** The switch goes first, then the slider. */
    ~Vertical_Slider() override;

    /** Binds (the same parameter again changes nothing), rebinds, or with null drops the attachment
        and leaves the switch and texts as they are. Shows the switch for the tuning parameters and
        shows notes instead of hertz while the edited voice's pitch snaps to semitones. Owners call
        it, then `set_name`, whenever the shown voice or the snap bits change. */
    void connect_parameter (chowdsp::FloatParameter* parameter);

    /** The bound parameter's normalised value (0 while unbound), turned over when inverted. */
    float get_drawn_position() const;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    /** The value whose cap centre sits at the mouse, measured over the whole component height. */
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    juce::Image* track_image;
    juce::Image* knob_image;
    /** The value bar's colour; transparent until the owner sets one. */
    juce::Colour colour { 0x00000000u };
    /** The notes/Hz switch: hidden unless the bound parameter is a tuning parameter. */
    Icon_Button notes_switch;
    bool is_pitch = false;
    /** Value 1 at the bottom. */
    bool inverted = false;
};
} // namespace vamba::gui
