/*
 * Defines DisperserParams' defaulted destructor out of line, in this file.
 */
#include "framework/effect_params/disperser_params.h"

namespace vamba::dsp
{
DisperserParams::~DisperserParams() = default;
} // namespace vamba::dsp
