/*
 * Defines the ring modulator set's destructor out of line, defaulted.
 */
#include "dsp/params/effects/ring_mod_params.h"

namespace vamba::dsp
{
RingModParams::~RingModParams() = default;
} // namespace vamba::dsp
