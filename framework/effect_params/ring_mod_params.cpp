/*
 * Defines RingModParams' defaulted destructor out of line, in this file.
 */
#include "framework/effect_params/ring_mod_params.h"

namespace vamba::dsp
{
RingModParams::~RingModParams() = default;
} // namespace vamba::dsp
