/*
 * Defines the SubharmonicsParams destructor out of line, as defaulted.
 */
#include "dsp/params/effects/subharmonics_params.h"

namespace vamba::dsp
{
SubharmonicsParams::~SubharmonicsParams() = default;
} // namespace vamba::dsp
