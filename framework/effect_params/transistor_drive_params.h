#pragma once

#include "framework/optional_pointer.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the transistor drive of the tuned voices (toms, congas, tonal). It has no constructor:
    each voice set creates `amount` itself (identifier: voice prefix + "sat_amount", name: voice name
    + " drive") and fills the structure in place. */
struct TransistorDriveParams
{
    /** How much of the driven signal is mixed in. */
    chowdsp::OptionalPointer<vamba::PercentParameter> amount;

    /** Fixed linear gain (about +2.07 dB) ahead of the clipping stages; no parameter, never stored. */
    float gain = 1.2697319f;
};
} // namespace vamba::dsp
