#pragma once

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the ring modulator that opens the hat and cymbal chains. `ringmod` (always starting
    dry) is the knob on the effects page; rate, delay and low cut are its calibration controls.
    Built in member order; registered (by `add_to`) with the delay ahead of the low cut. */
struct RingModParams
{
    static constexpr chowdsp::StringLiteral prefix { "ring_mod_" };

    template <size_t P, size_t Q>
    RingModParams (const chowdsp::StringLiteral<P>& id_prefix,
                   const chowdsp::StringLiteral<Q>& name_prefix,
                   float rate_default_hz,
                   float delay_default_ms,
                   float lowcut_default_hz)
        : ringmod (effect_params::make_id (id_prefix, "ringmod"), effect_params::make_name (name_prefix, " ring mod"), 0.0f, false),
          rate (effect_params::make_id (id_prefix, "rate"),
                effect_params::make_name (name_prefix, " ring mod rate"),
                effect_params::linear_range (1.0f, 150.0f),
                rate_default_hz),
          lowcut (effect_params::make_id (id_prefix, "lowcut"),
                  effect_params::make_name (name_prefix, " ring mod low cut"),
                  effect_params::centred_range (100.0f, 10000.0f, 1000.0f),
                  lowcut_default_hz),
          delay (effect_params::make_id (id_prefix, "delay"),
                 effect_params::make_name (name_prefix, " ring mod delay"),
                 effect_params::centred_range (0.1f, 10.0f, 1.0f),
                 delay_default_ms)
    {
    }

    ~RingModParams();

    /** Appends the parameters to `group`, consecutively and in registration order: the delay
        ahead of the low cut, unlike the member order. */
    void add_to (chowdsp::ParamHolder& group) { group.add (ringmod, rate, delay, lowcut); }

    chowdsp::OptionalPointer<vamba::PercentParameter> ringmod;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> rate;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> lowcut;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> delay;
};
} // namespace vamba::dsp
