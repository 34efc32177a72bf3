#pragma once

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the transient shaper every voice chain carries. It has no knob on the effects page:
    all three are calibration controls. `speed` is what the screen calls the envelope ("env").
    Registered in member order. */
struct TransientParams
{
    static constexpr chowdsp::StringLiteral prefix { "transients_" };

    template <size_t P, size_t Q>
    TransientParams (const chowdsp::StringLiteral<P>& id_prefix,
                     const chowdsp::StringLiteral<Q>& name_prefix,
                     float trans_default,
                     float pump_default,
                     float speed_default)
        : trans (effect_params::make_id (id_prefix, "trans"),
                 effect_params::make_name (name_prefix, " transient shaper transients"),
                 trans_default,
                 false),
          pump (effect_params::make_id (id_prefix, "pump"), effect_params::make_name (name_prefix, " transient shaper pump"), pump_default, false),
          speed (effect_params::make_id (id_prefix, "speed"), effect_params::make_name (name_prefix, " transient shaper env"), speed_default, false)
    {
    }

    ~TransientParams();

    /** Appends the parameters to `group`, consecutively and in registration order. */
    void add_to (chowdsp::ParamHolder& group) { group.add (trans, pump, speed); }

    chowdsp::OptionalPointer<vamba::PercentParameter> trans;
    chowdsp::OptionalPointer<vamba::PercentParameter> pump;
    chowdsp::OptionalPointer<vamba::PercentParameter> speed;
};
} // namespace vamba::dsp
