/*
 * Defines the cymbal equaliser set's destructor out of line, defaulted.
 */
#include "dsp/params/effects/cymbal_eq_params.h"

namespace vamba::dsp
{
CymbalEQParams::~CymbalEQParams() = default;
} // namespace vamba::dsp
