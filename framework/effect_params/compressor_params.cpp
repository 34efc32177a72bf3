/*
 * Defines CompressorParams' defaulted destructor out of line, in this file.
 */
#include "framework/effect_params/compressor_params.h"

namespace vamba::dsp
{
CompressorParams::~CompressorParams() = default;
} // namespace vamba::dsp
