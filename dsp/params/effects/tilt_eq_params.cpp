/*
 * Defines the TiltEQParams destructor out of line, as defaulted.
 */
#include "dsp/params/effects/tilt_eq_params.h"

namespace vamba::dsp
{
TiltEQParams::~TiltEQParams() = default;
} // namespace vamba::dsp
