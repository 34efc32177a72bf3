#pragma once

#include <cmath>
#include <cstddef>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/string_literal.h"

/** What every effect parameter set does the same way: identifiers are the set's identifier prefix
    joined with a suffix ("snare_a_exciter_" + "mix"), display names the voice's name joined with a
    suffix that brings its own blank ("snare a" + " exciter"). The joins happen in fixed-capacity
    literals on the stack; only the finished texts reach the heap. Each set owns its parameters
    until they are registered with an owning group; its destructor releases the members last
    first, deleting only what a member still owns. */
namespace vamba::dsp::effect_params
{
/** Every parameter of the instrument carries this version hint. */
inline constexpr int version_hint = 10000;

template <size_t P, size_t S>
juce::ParameterID make_id (const chowdsp::StringLiteral<P>& id_prefix, const char (&suffix)[S])
{
    return { (id_prefix + suffix).toJUCEString(), version_hint };
}

template <size_t Q, size_t S>
juce::String make_name (const chowdsp::StringLiteral<Q>& name_prefix, const char (&suffix)[S])
{
    return (name_prefix + suffix).toJUCEString();
}

/** Continuous range with an even travel. */
inline juce::NormalisableRange<float> linear_range (float start, float end)
{
    return { start, end, 0.0f, 1.0f, false };
}

/** Continuous range whose middle of travel lands on `centre`. The skew is worked out in single
    precision, so it comes out to the same bits as the ranges that the effects and the editor
    compare against. */
inline juce::NormalisableRange<float> centred_range (float start, float end, float centre)
{
    const float skew = std::log (0.5f) / std::log ((centre - start) / (end - start));
    return { start, end, 0.0f, skew, false };
}

/** Registers effect sets with a group one after another, each set's parameters consecutively in
    its own order (its `add_to`). The voice sets list their effects in host order with this. */
template <typename Group, typename... Sets>
void add_sets (Group& group, Sets&... sets)
{
    (sets.add_to (group), ...);
}
} // namespace vamba::dsp::effect_params
