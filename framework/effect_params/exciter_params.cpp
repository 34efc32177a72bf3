/*
 * Defines ExciterParams' defaulted destructor out of line, in this file.
 */
#include "framework/effect_params/exciter_params.h"

namespace vamba::dsp
{
ExciterParams::~ExciterParams() = default;
} // namespace vamba::dsp
