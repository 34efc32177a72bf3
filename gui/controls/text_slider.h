#pragma once

#include <cstdint>

#include "gui/controls/slider_base.h"
#include "platform/fixed_size_function.h"

namespace vamba::gui
{
/** A compact parameter control with no track or knob: an outlined box with a text its owner makes,
    and two small arrows in the box's right quarter. Dragging anywhere else moves the value as a
    slider does; a press on an arrow calls the owner's step instead, which the slider never does
    itself. Message thread. */
template <typename Attachment>
class Text_Slider : public Slider_Base<Attachment>
{
public:
    using Text_Function = chowdsp::FixedSizeFunction<8, juce::String (const Text_Slider&)>;
    /** true for the upper arrow, false for the lower one. */
    using Arrow_Function = chowdsp::FixedSizeFunction<8, void (Text_Slider&, bool)>;

    enum Arrow : int32_t
    {
        no_arrow = 0,
        upper_arrow = 1,
        lower_arrow = 2,
    };

    explicit Text_Slider (Control_Context& context);
    ~Text_Slider() override;

    /** Which arrow lies under a point of the slider: the right quarter, split at half height. */
    Arrow arrow_at (juce::Point<float> position) const noexcept;

    /** The bound attachment, through which the owner's step sets the value; null while unbound. */
    Attachment* get_attachment() noexcept { return this->attachment.has_value() ? &*this->attachment : nullptr; }

    /** The owner's text, or "n/a" while the slider or a parent is disabled. */
    juce::String shown_text() const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** The owner binds the attachment and installs both functions before the slider shows. */
    Text_Function text_function;
    Arrow_Function arrow_function;
    int32_t hovered_arrow = no_arrow;
    /** The text's font height as a part of the slider's height. */
    float text_height_factor = 0.85f;
};

extern template class Text_Slider<chowdsp::SliderAttachment>;
extern template class Text_Slider<chowdsp::SliderChoiceAttachment>;
} // namespace vamba::gui
