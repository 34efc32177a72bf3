/*
 * Defines the SaturationParams destructor out of line, as defaulted.
 */
#include "dsp/params/effects/saturation_params.h"

namespace vamba::dsp
{
SaturationParams::~SaturationParams() = default;
} // namespace vamba::dsp
