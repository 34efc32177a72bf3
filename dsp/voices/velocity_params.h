#pragma once

#include "dsp/params/velocity_mode.h"

namespace vamba::dsp
{
/** The velocity settings the processor samples once per block and hands to every trigger by value. */
struct Velocity_Params
{
    /** A voice that was never given settings plays every hit at full height, as with `Off`. */
    Velocity_Mode mode = Velocity_Mode::Off;
    /** Modulated value of "velocity_low_trigger" (0.1 to 0.5). */
    float low = 0.0f;
    /** Top of the curve; always 1 in this instrument. */
    float high = 0.0f;
};
} // namespace vamba::dsp
