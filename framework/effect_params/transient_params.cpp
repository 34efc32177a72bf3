/*
 * Defines TransientParams' defaulted destructor out of line, in this file.
 */
#include "framework/effect_params/transient_params.h"

namespace vamba::dsp
{
TransientParams::~TransientParams() = default;
} // namespace vamba::dsp
