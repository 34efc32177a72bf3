/*
 * Defines SaturationParams' defaulted destructor out of line, in this file.
 */
#include "framework/effect_params/saturation_params.h"

namespace vamba::dsp
{
SaturationParams::~SaturationParams() = default;
} // namespace vamba::dsp
