/*
 * Defines the disperser set's destructor out of line, defaulted.
 */
#include "dsp/params/effects/disperser_params.h"

namespace vamba::dsp
{
DisperserParams::~DisperserParams() = default;
} // namespace vamba::dsp
