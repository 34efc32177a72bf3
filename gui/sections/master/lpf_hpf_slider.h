#pragma once

#include "gui/controls/vertical_slider.h"

namespace vamba::gui
{
class Context;

/** The master filter's two cutoffs as two thumbs on one fader track: the low-pass thumb above,
    the high-pass thumb below, a light band between them, and one label that shows "cutoff" or the
    value of the thumb under the pointer. The thumbs can never cross: each one's reach ends at the
    other's cutoff, whatever moved it (a drag, the host, a preset). Message thread. */
class LPF_HPF_Slider : public juce::Component
{
public:
    /** One thumb: a vertical fader that draws only its cap and takes the mouse only there. Its
        place follows the parameter's value on a fixed 20 Hz to 20 kHz scale with 1 kHz at
        mid-travel, whatever reach its slider has. */
    class Cutoff_Slider : public Vertical_Slider
    {
    public:
        explicit Cutoff_Slider (Context& context);
        ~Cutoff_Slider() override;

        /** The cap's top left: x 18, y 192 x (1 - p) for the parameter's place p on the scale. */
        juce::Point<float> get_thumb_rect() const;

        bool hitTest (int x, int y) override;
        void paint (juce::Graphics& g) override;

        const juce::NormalisableRange<float> range;
    };

    static constexpr float band_x = 32.0f, band_width = 10.0f;

    explicit LPF_HPF_Slider (Context& context);
    ~LPF_HPF_Slider() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** "cutoff", or the value text of the thumb under the pointer (the low-pass one first). */
    juce::String label_text() const;

    /** Narrows each thumb's reach to the other's current cutoff. */
    void update_low_pass_reach();
    void update_high_pass_reach();

    Context& context;
    Cutoff_Slider lpf_slider;
    Cutoff_Slider hpf_slider;
};
} // namespace vamba::gui
