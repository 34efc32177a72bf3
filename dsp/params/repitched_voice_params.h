#pragma once

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/param_utils.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** How a repitched voice turns its repitch amount p (-1..1) into a resampling ratio.
    Exponential: a maximum ratio m gives m^p, so the knob's middle leaves the pitch alone. */
enum class RepitchMode
{
    Exponential = 2,
};

/** The repitch amount of a repitched voice, in a group of its own under the voice's set: one
    parameter, identifier prefix + "repitch" ("snare_a_repitch_" gives "snare_a_repitch_repitch"),
    display name prefix + " repitch", -1..1 linear, shown with two decimals. */
template <RepitchMode mode>
class RepitchedVoiceParams : public chowdsp::ParamHolder
{
public:
    template <size_t P, size_t Q>
    RepitchedVoiceParams (chowdsp::ParamHolder* parent,
                          const chowdsp::StringLiteral<P>& id_prefix,
                          const chowdsp::StringLiteral<Q>& name_prefix,
                          float default_value)
        : chowdsp::ParamHolder (parent, {}, true),
          repitch (effect_params::make_id (id_prefix, "repitch"),
                   effect_params::make_name (name_prefix, " repitch"),
                   effect_params::linear_range (-1.0f, 1.0f),
                   default_value,
                   &chowdsp::ParamUtils::floatValToString,
                   &chowdsp::ParamUtils::stringToFloatVal)
    {
        add (repitch);
    }

    ~RepitchedVoiceParams() = default;

    chowdsp::OptionalPointer<vamba::FloatParameterBase> repitch;

    JUCE_DECLARE_NON_COPYABLE (RepitchedVoiceParams)
};
} // namespace vamba::dsp
