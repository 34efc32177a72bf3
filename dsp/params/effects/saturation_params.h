#pragma once

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/param_utils.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the saturation stage every voice chain carries. `saturation` is the knob on the
    effects page; bias and bass boost are its calibration controls. Registered in member order. */
struct SaturationParams
{
    template <size_t P, size_t Q>
    SaturationParams (const chowdsp::StringLiteral<P>& id_prefix,
                      const chowdsp::StringLiteral<Q>& name_prefix,
                      float bassboost_default_db,
                      float bias_default,
                      float saturation_default)
        : saturation (effect_params::make_id (id_prefix, "saturation"),
                      effect_params::make_name (name_prefix, " saturation"),
                      saturation_default,
                      false),
          bassboost (effect_params::make_id (id_prefix, "bassboost"),
                     effect_params::make_name (name_prefix, " saturation bass"),
                     effect_params::linear_range (0.0f, 12.0f),
                     bassboost_default_db),
          // The bias never reaches 0: the stage always keeps a little asymmetry.
          bias (effect_params::make_id (id_prefix, "bias"),
                effect_params::make_name (name_prefix, " saturation bias"),
                effect_params::linear_range (0.01f, 1.0f),
                bias_default,
                &chowdsp::ParamUtils::percentValToString,
                &chowdsp::ParamUtils::stringToPercentVal)
    {
    }

    ~SaturationParams();

    /** Appends the parameters to `group`, consecutively and in registration order. */
    void add_to (chowdsp::ParamHolder& group) { group.add (saturation, bassboost, bias); }

    chowdsp::OptionalPointer<vamba::PercentParameter> saturation;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> bassboost;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> bias;
};
} // namespace vamba::dsp
