/*
 * Defines the compressor set's destructor out of line, defaulted.
 */
#include "dsp/params/effects/compressor_params.h"

namespace vamba::dsp
{
CompressorParams::~CompressorParams() = default;
} // namespace vamba::dsp
