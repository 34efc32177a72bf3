/*
 * Defines the exciter set's destructor out of line, defaulted.
 */
#include "dsp/params/effects/exciter_params.h"

namespace vamba::dsp
{
ExciterParams::~ExciterParams() = default;
} // namespace vamba::dsp
