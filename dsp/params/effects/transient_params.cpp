/*
 * Defines the TransientParams destructor out of line, as defaulted.
 */
#include "dsp/params/effects/transient_params.h"

namespace vamba::dsp
{
TransientParams::~TransientParams() = default;
} // namespace vamba::dsp
