#pragma once

#include <cstddef>

namespace vamba::dsp
{
/** A sample count rounded up to whole groups of four, (n + 3) & ~3, with a negative count taken as 0:
    the floats a 16-byte-aligned buffer of n samples occupies, so four-lane loops may run over
    its tail and the next buffer still starts aligned. */
constexpr size_t round_up_to_four (int numSamples) noexcept
{
    return numSamples > 0 ? ((size_t) numSamples + 3) & ~(size_t) 3 : 0;
}
} // namespace vamba::dsp
