/*
 * Choice parameter that passes construction to juce::AudioParameterChoice and counts each index
 * change through ParameterChanges::note.
 */
#include "framework/choice_parameter.h"

namespace chowdsp
{
ChoiceParameter::ChoiceParameter (const juce::ParameterID& parameterID,
                                  const juce::String& parameterName,
                                  const juce::StringArray& parameterChoices,
                                  int defaultItemIndex)
    : juce::AudioParameterChoice (parameterID, parameterName, parameterChoices, defaultItemIndex)
{
}

ChoiceParameter::~ChoiceParameter() = default;

// Called by the JUCE base after its index changes; the index itself is unused.
void ChoiceParameter::valueChanged (int)
{
    ParameterChanges::note();
}
} // namespace chowdsp
