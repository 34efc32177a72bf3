#include "framework/attachments/button_attachment.h"

namespace chowdsp
{
ButtonAttachment::ButtonAttachment (BoolParameter& param, ParameterListeners& listeners, juce::AudioProcessor* processor, juce::Button& b)
    : button (b),
      attachment (param, listeners, processor, { this })
{
    if (button.getButtonText() != param.name)
        button.setButtonText (param.name);

    setValue (param.get());
    button.addListener (this);
}

ButtonAttachment::~ButtonAttachment()
{
    button.removeListener (this);
}

void ButtonAttachment::setValue (bool newValue)
{
    const juce::ScopedValueSetter<bool> skip { skipClickCallback, true };
    button.setToggleState (newValue, juce::sendNotificationSync);
}

void ButtonAttachment::buttonClicked (juce::Button*)
{
    if (skipClickCallback)
        return;

    attachment.setValueAsCompleteGesture (button.getToggleState());
}
} // namespace chowdsp
