#pragma once

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the tilt equaliser of the kick, hat and cymbal chains. `tilt` (bipolar: dark below
    the middle, bright above) is the knob on the effects page; gain (always starting at 6 dB) and
    the pivot frequency `tone` are its calibration controls. Registered in member order. */
struct TiltEQParams
{
    template <size_t P, size_t Q>
    TiltEQParams (const chowdsp::StringLiteral<P>& id_prefix,
                  const chowdsp::StringLiteral<Q>& name_prefix,
                  float tone_default_hz,
                  float tilt_default)
        : tilt (effect_params::make_id (id_prefix, "tilt"), effect_params::make_name (name_prefix, " tilt"), tilt_default, true),
          gain (effect_params::make_id (id_prefix, "gain"),
                effect_params::make_name (name_prefix, " tilt gain"),
                effect_params::linear_range (0.0f, 16.0f),
                6.0f),
          tone (effect_params::make_id (id_prefix, "tone"),
                effect_params::make_name (name_prefix, " tilt freq"),
                effect_params::centred_range (100.0f, 10000.0f, 1000.0f),
                tone_default_hz)
    {
    }

    ~TiltEQParams();

    /** Appends the parameters to `group`, consecutively and in registration order. */
    void add_to (chowdsp::ParamHolder& group) { group.add (tilt, gain, tone); }

    chowdsp::OptionalPointer<vamba::PercentParameter> tilt;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> gain;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> tone;
};
} // namespace vamba::dsp
