#pragma once

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the exciter. `mix` is the knob on the effects page; drive and depth are its
    calibration controls. Registered in member order. */
struct ExciterParams
{
    template <size_t P, size_t Q>
    ExciterParams (const chowdsp::StringLiteral<P>& id_prefix,
                   const chowdsp::StringLiteral<Q>& name_prefix,
                   float tone_default,
                   float drive_default,
                   float depth_default,
                   float mix_default)
        : mix (effect_params::make_id (id_prefix, "mix"), effect_params::make_name (name_prefix, " exciter"), mix_default, false),
          tone (effect_params::make_id (id_prefix, "tone"),
                effect_params::make_name (name_prefix, " exciter tone"),
                effect_params::centred_range (20.0f, 20000.0f, 2000.0f),
                tone_default),
          drive (effect_params::make_id (id_prefix, "drive"), effect_params::make_name (name_prefix, " exciter drive"), drive_default, false),
          depth (effect_params::make_id (id_prefix, "depth"), effect_params::make_name (name_prefix, " exciter depth"), depth_default, false)
    {
    }

    ~ExciterParams();

    /** Appends the parameters to `group`, consecutively and in registration order. */
    void add_to (chowdsp::ParamHolder& group) { group.add (mix, tone, drive, depth); }

    chowdsp::OptionalPointer<vamba::PercentParameter> mix;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> tone;
    chowdsp::OptionalPointer<vamba::PercentParameter> drive;
    chowdsp::OptionalPointer<vamba::PercentParameter> depth;
};
} // namespace vamba::dsp
