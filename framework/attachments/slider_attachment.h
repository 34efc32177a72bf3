#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/parameter_attachment.h"

namespace chowdsp
{
/** Binds a slider to a float parameter: the slider takes the parameter's range, skew, texts and
    default, a drag is one host gesture, and parameter changes from elsewhere move the slider. */
class SliderAttachment : public juce::Slider::Listener
{
public:
    template <AttachablePluginState State>
    SliderAttachment (FloatParameter& param, State& pluginState, juce::Slider& slider)
        : SliderAttachment (param, pluginState.getParameterListeners(), pluginState.getProcessor(), slider)
    {
    }

    SliderAttachment (FloatParameter& param, ParameterListeners& listeners, juce::AudioProcessor* processor, juce::Slider& slider);

    /** Stops listening to the slider, then to the parameter. */
    ~SliderAttachment() override;

    /** Moves the slider to the parameter's value without writing it back. */
    void setValue (float newValue);

    /** Sets the parameter as one host gesture; nothing when the value is unchanged. */
    void setValueAsCompleteGesture (float newValue) { attachment.setValueAsCompleteGesture (newValue); }

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

private:
    juce::Slider& slider;
    ParameterAttachment<FloatParameter, ParameterAttachmentHelpers::SetValueCallback<SliderAttachment>> attachment;
    bool skipSliderChangedCallback = false; // set while the attachment itself moves the slider

    JUCE_DECLARE_NON_COPYABLE (SliderAttachment)
};

/** Binds a slider to a choice parameter, one step per choice. */
class SliderChoiceAttachment : public juce::Slider::Listener
{
public:
    template <AttachablePluginState State>
    SliderChoiceAttachment (ChoiceParameter& param, State& pluginState, juce::Slider& slider)
        : SliderChoiceAttachment (param, pluginState.getParameterListeners(), pluginState.getProcessor(), slider)
    {
    }

    SliderChoiceAttachment (ChoiceParameter& param, ParameterListeners& listeners, juce::AudioProcessor* processor, juce::Slider& slider);
    ~SliderChoiceAttachment() override;

    /** Moves the slider to the parameter's index without writing it back. */
    void setValue (int newIndex);

    /** Sets the parameter's index as one host gesture; nothing when the index is unchanged. */
    void setValueAsCompleteGesture (int newIndex) { attachment.setValueAsCompleteGesture (newIndex); }

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

private:
    juce::Slider& slider;
    ParameterAttachment<ChoiceParameter, ParameterAttachmentHelpers::SetValueCallback<SliderChoiceAttachment>> attachment;
    bool skipSliderChangedCallback = false;

    JUCE_DECLARE_NON_COPYABLE (SliderChoiceAttachment)
};
} // namespace chowdsp
