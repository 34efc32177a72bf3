#pragma once

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the three-band equaliser of the cymbal chain (cowbell, ride, crash), shown as
    "shape". `amount` is the knob on the effects page; the body, hard and bright band gains are its
    calibration controls. Registered in member order. */
struct CymbalEQParams
{
    static constexpr chowdsp::StringLiteral prefix { "cymbal_eq_" };

    template <size_t P, size_t Q>
    CymbalEQParams (const chowdsp::StringLiteral<P>& id_prefix,
                    const chowdsp::StringLiteral<Q>& name_prefix,
                    float amount_default,
                    float body_default_db,
                    float hard_default_db,
                    float bright_default_db)
        : amount (effect_params::make_id (id_prefix, "amount"), effect_params::make_name (name_prefix, " shape"), amount_default, false),
          body (effect_params::make_id (id_prefix, "body"), effect_params::make_name (name_prefix, " shape body"), band_gain_range(), body_default_db),
          hard (effect_params::make_id (id_prefix, "hard"), effect_params::make_name (name_prefix, " shape hard"), band_gain_range(), hard_default_db),
          bright (effect_params::make_id (id_prefix, "bright"),
                  effect_params::make_name (name_prefix, " shape bright"),
                  band_gain_range(),
                  bright_default_db)
    {
    }

    ~CymbalEQParams();

    /** Appends the parameters to `group`, consecutively and in registration order. */
    void add_to (chowdsp::ParamHolder& group) { group.add (amount, body, hard, bright); }

    chowdsp::OptionalPointer<vamba::PercentParameter> amount;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> body;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> hard;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> bright;

private:
    static juce::NormalisableRange<float> band_gain_range() { return effect_params::linear_range (-9.0f, 9.0f); }
};
} // namespace vamba::dsp
