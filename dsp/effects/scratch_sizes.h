#pragma once

#include "dsp/kit/buffers/round_up_to_four.h"

#include <cstddef>

namespace vamba::dsp
{
/** Every scratch sample buffer starts on a 16-byte boundary, so four-lane loads stay aligned. */
inline constexpr size_t scratchAlignment = 16;

/** Scratch bytes for `numBuffers` float buffers of up to `maxBlockSize` samples taken at once.
    Each buffer is counted in whole groups of four samples: that is what 16-byte alignment makes
    it occupy, so an odd maximum block size still fits. */
constexpr size_t scratch_bytes_for_buffers (size_t numBuffers, int maxBlockSize) noexcept
{
    return numBuffers * round_up_to_four (maxBlockSize) * sizeof (float);
}
} // namespace vamba::dsp
