/*
 * Holds the behaviour shared by the knob and choice sliders. It binds a parameter through
 * attach_in_place and reads the parameter's normalised value. It derives the short label under the
 * slider from the parameter's display name. It also tracks hover for painting and passes
 * right-clicks to the host menu. Both attachment types are instantiated at the end, because the
 * template's definitions live only here.
 */
#include "gui/controls/slider_base.h"

#include "gui/controls/attach_in_place.h"
#include "gui/controls/host_context_menu.h"
#include "gui/controls/param_name_mappings.h"
#include "gui/controls/pitch_display.h"

namespace vamba::gui
{
template <typename Attachment>
Slider_Base<Attachment>::Slider_Base (Control_Context& c) : context (c)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

template <typename Attachment>
Slider_Base<Attachment>::~Slider_Base()
{
    // The attachment is dropped before the juce::Slider base is destroyed, so it never acts on a
    // half-destroyed slider.
    attachment.reset();
}

template <typename Attachment>
void Slider_Base<Attachment>::attach (Parameter* parameter)
{
    attach_in_place (context, attachment, bound_parameter, parameter, static_cast<juce::Slider&> (*this));
}

template <typename Attachment>
float Slider_Base<Attachment>::get_normalised_value() const
{
    const auto* parameter = get_parameter();
    // An unbound slider reads 0.
    return parameter != nullptr ? static_cast<const juce::AudioProcessorParameter&> (*parameter).getValue() : 0.0f;
}

template <typename Attachment>
void Slider_Base<Attachment>::set_name (const chowdsp::FloatParameter* parameter, std::string_view voice_name)
{
    if (parameter == nullptr)
    {
        label = {};
        return;
    }

    const auto display_name = std::string_view { parameter->name.toRawUTF8(), parameter->name.getNumBytesAsUTF8() };
    // With voice name "Kick" and display name "Kick amplitude", skip is 5, the tail is "amplitude"
    // and the label is "amp".
    const auto skip = voice_name.empty() ? 0 : voice_name.size() + 1;
    // The min keeps substr in range when the name is shorter than the prefix; the tail is then
    // empty and finds no label.
    const auto tail = display_name.substr (std::min (skip, display_name.size()));

    const auto short_label = constants::param_name_mappings.find (tail);
    jassert (short_label.has_value()); // owners bind only voice parameters whose tail is a key
    label = short_label.value_or (std::string_view {});

    // A frequency slider of a voice that shows notes is labelled "pitch" instead of "freq".
    if (label == "freq" && edit_voice_shows_notes (context))
        label = "pitch";
}

template <typename Attachment>
void Slider_Base<Attachment>::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    juce::Slider::mouseEnter (e);
}

template <typename Attachment>
void Slider_Base<Attachment>::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    juce::Slider::mouseExit (e);
}

template <typename Attachment>
void Slider_Base<Attachment>::mouseDown (const juce::MouseEvent& e)
{
    // The right-click is consumed here, so it never reaches the slider and starts no drag.
    if (show_host_context_menu (context, get_parameter(), e))
        return;

    juce::Slider::mouseDown (e);
}

template class Slider_Base<chowdsp::SliderAttachment>;
template class Slider_Base<chowdsp::SliderChoiceAttachment>;
} // namespace vamba::gui
