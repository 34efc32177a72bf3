/*
 * Defines the limiter's and clipper's destructors out of line, defaulted.
 */
#include "dsp/params/master_effects_params.h"

namespace vamba::dsp
{
MasterLimiterParams::~MasterLimiterParams() = default;
MasterClipperParams::~MasterClipperParams() = default;
} // namespace vamba::dsp
