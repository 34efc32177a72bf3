#pragma once

#include <cmath>
#include <limits>

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/unit_parameters.h"

/** Rows from which the voice parameter sets build their own parameters: each set keeps a constexpr
    table of these and creates every member from its row. */
namespace vamba::dsp::voice_params
{
/** Every identifier of the voice sets carries this version hint. */
inline constexpr int versionHint = effect_params::version_hint;

/** Marks a row whose range has no centre: skew 1. */
inline constexpr float linear = std::numeric_limits<float>::quiet_NaN();

/** One voice parameter: identifier, display name, range and default. A centre puts that value at the
    middle of the control; percent rows run 0..1, or -1..1 when bipolar. */
struct Spec
{
    const char* id;
    const char* name;
    float start;
    float end;
    float centre;
    float defaultValue;
};

/** Continuous range (interval 0) whose skew, computed in single precision, puts the centre at 0.5. */
inline juce::NormalisableRange<float> range_of (const Spec& spec)
{
    return std::isnan (spec.centre) ? effect_params::linear_range (spec.start, spec.end)
                                    : effect_params::centred_range (spec.start, spec.end, spec.centre);
}

inline juce::ParameterID id_of (const Spec& spec) { return { spec.id, versionHint }; }

/** A unit parameter built from identifier, name, range and default. */
template <typename Param>
chowdsp::OptionalPointer<Param> make (const Spec& spec)
{
    return chowdsp::OptionalPointer<Param> { id_of (spec), juce::String::fromUTF8 (spec.name), range_of (spec), spec.defaultValue };
}

/** A percent parameter: bipolar when its row starts below 0. */
inline chowdsp::OptionalPointer<vamba::PercentParameter> make_percent (const Spec& spec)
{
    return chowdsp::OptionalPointer<vamba::PercentParameter> { id_of (spec), juce::String::fromUTF8 (spec.name), spec.defaultValue, spec.start < 0.0f };
}

/** A plain float parameter with its own pair of text conversions and no value mapping. */
inline chowdsp::OptionalPointer<vamba::FloatParameterBase> make_base (const Spec& spec,
                                                                      juce::String (*valueToText) (float),
                                                                      float (*textToValue) (const juce::String&))
{
    return chowdsp::OptionalPointer<vamba::FloatParameterBase> { id_of (spec), juce::String::fromUTF8 (spec.name), range_of (spec), spec.defaultValue, valueToText, textToValue };
}
} // namespace vamba::dsp::voice_params
