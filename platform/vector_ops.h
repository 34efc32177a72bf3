#pragma once

/** Element-wise routines over float arrays, the work horses of the voices, the mixer and the meters.

    Every routine takes the destination first, then its sources, then any scalars, then the count.
    The destination may be the same array as any source (in-place use); arrays need no alignment.
    A count of 0 (or less) does nothing. Differences always read left to right: dest = a - b.
    None of them allocates, locks or throws, so all are safe on the audio thread. */
namespace vamba::vec
{
/** dest[i] = 0 */
void clear (float* dest, int count) noexcept;

/** dest[i] = value */
void fill (float* dest, float value, int count) noexcept;

/** dest[i] = a[i] + b[i] */
void add (float* dest, const float* a, const float* b, int count) noexcept;

/** dest[i] = a[i] - b[i]  (note: the platform routine this replaces takes its operands the other way round) */
void subtract (float* dest, const float* a, const float* b, int count) noexcept;

/** dest[i] = a[i] * b[i] */
void multiply (float* dest, const float* a, const float* b, int count) noexcept;

/** dest[i] = src[i] * scale */
void scale (float* dest, const float* src, float scale, int count) noexcept;

/** dest[i] = a[i] * scale + b[i]  (with dest == b: accumulate a scaled signal into b) */
void scale_and_add (float* dest, const float* a, float scale, const float* b, int count) noexcept;

/** dest[i] = src[i] * (ramp != nullptr ? ramp[i] : gain): a block through a smoothed gain, sample by
    sample along the ramp while the gain glides and by its one settled value otherwise. */
void apply_gain (float* dest, const float* src, const float* ramp, float gain, int count) noexcept;

/** dest[i] += src[i] * (ramp != nullptr ? ramp[i] : gain): the same smoothed gain, its result added
    onto dest (a send feeding its bus). */
void add_with_gain (float* dest, const float* src, const float* ramp, float gain, int count) noexcept;

/** dest[i] = src[i] + offset */
void offset (float* dest, const float* src, float offset, int count) noexcept;

/** dest[i] = |src[i]| */
void abs (float* dest, const float* src, int count) noexcept;

/** dest[i] = src[i] limited to [low, high] (low <= high). */
void clip (float* dest, const float* src, float low, float high, int count) noexcept;

/** The largest |src[i]|: 0 for an empty array, infinity if any element is infinite, and NaN if any
    element is NaN, so that guards testing "magnitude >= limit or not a number" see broken output. */
float max_magnitude (const float* src, int count) noexcept;
} // namespace vamba::vec
