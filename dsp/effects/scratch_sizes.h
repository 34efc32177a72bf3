#pragma once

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
    if (maxBlockSize <= 0)
        return 0;
    const auto paddedSamples = ((size_t) maxBlockSize + 3) & ~(size_t) 3;
    return numBuffers * paddedSamples * sizeof (float);
}
} // namespace vamba::dsp
