#pragma once

#include "framework/float_parameter.h"

namespace chowdsp
{
/** Float parameter shown with a metric prefix and a unit, e.g. "4.7 kΩ" or "22.00 nF". */
class MetricParameter : public FloatParameter
{
public:
    MetricParameter (const juce::ParameterID& parameterID,
                     const juce::String& paramName,
                     const juce::NormalisableRange<float>& paramRange,
                     float defaultValue,
                     const juce::String& unitSuffix,
                     int numDecimalPlaces);

    ~MetricParameter() override;

    /** The value scaled to its metric prefix, then the prefix with a leading space ("4.7 k").
        With 0 decimals the scaled value is truncated toward zero. */
    static juce::String toString (float value, int numDecimalPlaces);

    /** The number before the text's last digit or point, times the factor of the first prefix
        letter found in the rest (G, M, k/K, m, u/μ, n, p, f, in that order of search). */
    static float fromString (const juce::String& str);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetricParameter)
};
} // namespace chowdsp
