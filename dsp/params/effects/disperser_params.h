#pragma once

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/param_utils.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the all-pass disperser that opens the clap, snare, rim and block chain.
    `dispersion` (always starting off) is the knob on the effects page; the centre frequency and
    the stages' q are its calibration controls. Registered in member order. */
struct DisperserParams
{
    static constexpr chowdsp::StringLiteral prefix { "disperser_" };

    template <size_t P, size_t Q>
    DisperserParams (const chowdsp::StringLiteral<P>& id_prefix,
                     const chowdsp::StringLiteral<Q>& name_prefix,
                     float freq_default_hz,
                     float q_default)
        : dispersion (effect_params::make_id (id_prefix, "dispersion"), effect_params::make_name (name_prefix, " dispersion"), 0.0f, false),
          freq (effect_params::make_id (id_prefix, "freq"),
                effect_params::make_name (name_prefix, " dispersion freq"),
                effect_params::centred_range (100.0f, 1000.0f, 400.0f),
                freq_default_hz),
          // Low q values matter most to the sound, so half the travel covers 0.1 to 0.2.
          q (effect_params::make_id (id_prefix, "q"),
             effect_params::make_name (name_prefix, " dispersion q"),
             effect_params::centred_range (0.1f, 2.0f, 0.2f),
             q_default,
             &chowdsp::ParamUtils::floatValToStringDecimal<3>,
             &chowdsp::ParamUtils::stringToFloatVal)
    {
    }

    ~DisperserParams();

    /** Appends the parameters to `group`, consecutively and in registration order. */
    void add_to (chowdsp::ParamHolder& group) { group.add (dispersion, freq, q); }

    chowdsp::OptionalPointer<vamba::PercentParameter> dispersion;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> freq;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> q;
};
} // namespace vamba::dsp
