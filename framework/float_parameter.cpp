#include "framework/float_parameter.h"

#include <cmath>

namespace chowdsp
{
namespace
{
    juce::AudioParameterFloatAttributes textAttributes (const FloatParameter::ValueToText& valueToText,
                                                       FloatParameter::TextToValue textToValue)
    {
        jassert (valueToText != nullptr);
        // A typed "nan" reads as not-a-number, which no range clamps: it would become the
        // parameter's value and reach the DSP. It counts as a text without a number instead (0).
        auto readText = [toValue = std::move (textToValue)] (const juce::String& text)
        {
            const auto value = toValue != nullptr ? toValue (text) : text.getFloatValue();
            return std::isnan (value) ? 0.0f : value;
        };

        // Texts are never shortened: the host's maximum length is ignored.
        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([valueToText] (float value, int) { return valueToText (value); })
            .withValueFromStringFunction (std::move (readText));
    }

    float clampNormalised (float p) noexcept
    {
        return p < 0.0f ? 0.0f : std::min (p, 1.0f);
    }
} // namespace

FloatParameter::FloatParameter (const juce::ParameterID& parameterID,
                                const juce::String& parameterName,
                                const juce::NormalisableRange<float>& valueRange,
                                float defaultFloatValue,
                                const ValueToText& valueToTextFunction,
                                TextToValue textToValueFunction)
    : juce::AudioParameterFloat (parameterID,
                                 parameterName,
                                 valueRange,
                                 defaultFloatValue,
                                 textAttributes (valueToTextFunction, std::move (textToValueFunction))),
      unsnappedDefault (defaultFloatValue),
      normalisableRange (valueRange)
{
}

FloatParameter::~FloatParameter() = default;

float FloatParameter::getDefaultValue() const
{
    // The range's own conversion does not snap to the interval (the parameter's does).
    return normalisableRange.convertTo0to1 (unsnappedDefault);
}

void FloatParameter::applyMonophonicModulation (double value)
{
    modulationOffset.store ((float) value, std::memory_order_relaxed);
    ParameterChanges::note();
}

void FloatParameter::valueChanged (float)
{
    ParameterChanges::note();
}

float FloatParameter::getCurrentValue() const noexcept
{
    const auto normalised = normalisableRange.convertTo0to1 (get());
    const auto modulated = clampNormalised (normalised + modulationOffset.load (std::memory_order_relaxed));
    return normalisableRange.convertFrom0to1 (modulated);
}
} // namespace chowdsp
