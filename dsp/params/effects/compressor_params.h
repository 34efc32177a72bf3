#pragma once

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the compressor. `amount` is the knob on the effects page; speed (shown as "env")
    and ratio are its calibration controls. The ratio starts at 4.5 : 1 in every voice.
    Registered in member order. */
struct CompressorParams
{
    static constexpr chowdsp::StringLiteral prefix { "compressor_" };

    template <size_t P, size_t Q>
    CompressorParams (const chowdsp::StringLiteral<P>& id_prefix,
                      const chowdsp::StringLiteral<Q>& name_prefix,
                      float speed_default_ms,
                      float amount_default)
        : amount (effect_params::make_id (id_prefix, "amount"), effect_params::make_name (name_prefix, " compression"), amount_default, false),
          speed (effect_params::make_id (id_prefix, "speed"),
                 effect_params::make_name (name_prefix, " compression env"),
                 effect_params::centred_range (1.0f, 100.0f, 25.0f),
                 speed_default_ms),
          ratio (effect_params::make_id (id_prefix, "ratio"),
                 effect_params::make_name (name_prefix, " compression ratio"),
                 effect_params::centred_range (1.0f, 20.0f, 4.0f))
    {
    }

    ~CompressorParams();

    /** Appends the parameters to `group`, consecutively and in registration order. */
    void add_to (chowdsp::ParamHolder& group) { group.add (amount, speed, ratio); }

    chowdsp::OptionalPointer<vamba::PercentParameter> amount;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> speed;
    chowdsp::OptionalPointer<vamba::TweakRatioParameter> ratio;
};
} // namespace vamba::dsp
