#pragma once

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the transistor drive of the tuned voices (toms, congas, tonal). It has no constructor:
    each voice set creates `amount` (identifier: voice prefix + "sat_amount", name: voice name
    + " drive"), itself or through `make_transistor_drive`, and fills the structure in place. */
struct TransistorDriveParams
{
    /** How much of the driven signal is mixed in. */
    chowdsp::OptionalPointer<vamba::PercentParameter> amount;

    /** Fixed linear gain (about +2.07 dB) ahead of the clipping stages; no parameter, never stored. */
    float gain = 1.2697319f;

    /** Appends the drive's one parameter to `group`. */
    void add_to (chowdsp::ParamHolder& group) { group.add (amount); }
};

/** The drive as the toms and congas build it: `amount` is the voice prefix + "sat_amount", named
    the voice name + " drive", starting at `amount_default`; the gain keeps its fixed value. */
template <size_t P, size_t Q>
TransistorDriveParams make_transistor_drive (const chowdsp::StringLiteral<P>& voice_prefix,
                                             const chowdsp::StringLiteral<Q>& voice_name,
                                             float amount_default)
{
    return TransistorDriveParams {
        chowdsp::OptionalPointer<vamba::PercentParameter> { effect_params::make_id (voice_prefix, "sat_amount"),
                                                            effect_params::make_name (voice_name, " drive"),
                                                            amount_default,
                                                            false },
    };
}
} // namespace vamba::dsp
