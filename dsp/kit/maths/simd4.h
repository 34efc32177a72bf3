#pragma once

#include <cstdint>
#include <xsimd/xsimd.hpp>

namespace vamba::dsp
{
/** Four float lanes: the width of the voices' vector code (SSE on x86, NEON on Arm), whatever
    wider unit the compiler might also target, so lane counts and estimates stay the same. */
using float4 = xsimd::make_sized_batch_t<float, 4>;
using int4 = xsimd::make_sized_batch_t<std::int32_t, 4>;
} // namespace vamba::dsp
