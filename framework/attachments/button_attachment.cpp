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
    // No click message: a click action (a solo button's, say) belongs to a real click, never to
    // the parameter moving, rebinding or a preset load.
    button.setToggleState (newValue, juce::dontSendNotification);
}

void ButtonAttachment::buttonClicked (juce::Button*)
{
    attachment.setValueAsCompleteGesture (button.getToggleState());
}
} // namespace chowdsp
