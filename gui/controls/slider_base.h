#pragma once

#include <optional>
#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/slider_attachment.h"

namespace vamba::gui
{
class Control_Context;

namespace slider_base_detail
{
    template <typename Attachment>
    struct Parameter_Of;
    template <>
    struct Parameter_Of<chowdsp::SliderAttachment>
    {
        using type = chowdsp::FloatParameter;
    };
    template <>
    struct Parameter_Of<chowdsp::SliderChoiceAttachment>
    {
        using type = chowdsp::ChoiceParameter;
    };
} // namespace slider_base_detail

/** What every slider of the editor shares: the context, one attachment held in place (none while
    unbound), the short label it shows, whether the pointer is over it, whether its value is drawn
    from the middle, and the host's context menu on a right-click. Message thread. */
template <typename Attachment>
class Slider_Base : public juce::Slider
{
public:
    using Parameter = typename slider_base_detail::Parameter_Of<Attachment>::type;

    explicit Slider_Base (Control_Context& context);
    /** The attachment goes first: it stops listening to a slider that still exists. */
    ~Slider_Base() override;

    /** Binds the slider to `parameter`, keeping the attachment when it is already bound to it, and
        tells the host which parameter this control edits. Null drops the attachment and nothing
        else. */
    void attach (Parameter* parameter);

    /** The bound parameter, or null. */
    Parameter* get_parameter() const noexcept { return attachment.has_value() ? bound_parameter : nullptr; }
    bool is_bound() const noexcept { return attachment.has_value(); }
    /** The bound parameter's value in 0..1; 0 while unbound (an unbound slider draws position 0). */
    float get_normalised_value() const;

    /** The label from the parameter's display name: the part after the voice's name and a blank,
        shortened through `constants::param_name_mappings`; "freq" reads "pitch" while the edited
        voice snaps to semitones. Null empties the label. */
    void set_name (const chowdsp::FloatParameter* parameter, std::string_view voice_name);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    /** A right-click on a bound slider asks the host for the parameter's menu; every other press is
        the slider's own. */
    void mouseDown (const juce::MouseEvent& e) override;

    Control_Context& context;
    /** Points into the name table or a literal: never owned. */
    std::string_view label;
    bool hovered = false;
    bool bipolar = false;

protected:
    std::optional<Attachment> attachment;
    Parameter* bound_parameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Slider_Base)
};

extern template class Slider_Base<chowdsp::SliderAttachment>;
extern template class Slider_Base<chowdsp::SliderChoiceAttachment>;
} // namespace vamba::gui
