#pragma once

#include "gui/controls/slider_base.h"

namespace vamba::gui
{
class Control_Context;

/** A calibration page's knob: a ring drawn over the skin's ring face that fills clockwise from six
    o'clock, the value text inside and the label below. Dragged either way; the mouse wheel passes
    on to the page, which scrolls. Draws nothing while unbound. */
class Calibration_Slider : public Slider_Base<chowdsp::SliderAttachment>
{
public:
    /** The ring's inner radius as a share of its outer one. */
    static constexpr float ring_inner_proportion = 0.78f;
    /** The label moves right by up to this much to leave room for the group's switch. */
    static constexpr int switch_room = 20;

    explicit Calibration_Slider (Control_Context& context);
    ~Calibration_Slider() override;

    /** Binds, re-binds or (null) unbinds the knob. The value text is chosen now: a note name for
        a pitch parameter while the edited voice snaps to semitones, else the parameter's text. */
    void connect_parameter (chowdsp::FloatParameter* parameter);

    void paint (juce::Graphics& g) override;

    juce::Image* ring_image = nullptr;
    /** Set while the group's switch sits left of this knob's label. */
    bool switchable = false;
};
} // namespace vamba::gui
