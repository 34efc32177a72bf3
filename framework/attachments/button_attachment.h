#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/parameter_attachment.h"

namespace chowdsp
{
/** Binds a toggling button to a bool parameter: the button shows the parameter's name and state,
    a click that changes the state is one complete host gesture. */
class ButtonAttachment : public juce::Button::Listener
{
public:
    template <AttachablePluginState State>
    ButtonAttachment (BoolParameter& param, State& pluginState, juce::Button& button)
        : ButtonAttachment (param, pluginState.getParameterListeners(), pluginState.getProcessor(), button)
    {
    }

    ButtonAttachment (BoolParameter& param, ParameterListeners& listeners, juce::AudioProcessor* processor, juce::Button& button);

    /** Stops listening to the button, then to the parameter. */
    ~ButtonAttachment() override;

    /** Moves the button to the parameter's state without writing it back and without a click
        message: the button's click action runs only for a click. */
    void setValue (bool newValue);

    void buttonClicked (juce::Button*) override;

private:
    juce::Button& button;
    ParameterAttachment<BoolParameter, ParameterAttachmentHelpers::SetValueCallback<ButtonAttachment>> attachment;

    JUCE_DECLARE_NON_COPYABLE (ButtonAttachment)
};
} // namespace chowdsp
