/*
 * Defines SubharmonicsParams' defaulted destructor out of line, in this file.
 */
#include "framework/effect_params/subharmonics_params.h"

namespace vamba::dsp
{
SubharmonicsParams::~SubharmonicsParams() = default;
} // namespace vamba::dsp
