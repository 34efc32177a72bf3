/*
 * Boolean parameter that counts each value change through ParameterChanges::note.
 */
#include "framework/bool_parameter.h"

namespace chowdsp
{
BoolParameter::BoolParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultBoolValue)
    : juce::AudioParameterBool (parameterID, parameterName, defaultBoolValue)
{
}

BoolParameter::~BoolParameter() = default;

// Called by the JUCE base after its value changes; the new value itself is unused.
void BoolParameter::valueChanged (bool)
{
    ParameterChanges::note();
}
} // namespace chowdsp
