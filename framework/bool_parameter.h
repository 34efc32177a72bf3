#pragma once

#include "framework/float_parameter.h"

namespace chowdsp
{
/** On/off switch; shows "On"/"Off". No host modulation. */
class BoolParameter : public juce::AudioParameterBool,
                      public ParamUtils::ModParameterMixin
{
public:
    BoolParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultBoolValue);
    ~BoolParameter() override;

protected:
    /** Counts the change (ParameterChanges). */
    void valueChanged (bool newValue) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoolParameter)
};
} // namespace chowdsp
