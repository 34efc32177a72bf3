#pragma once

namespace vamba
{
/** Tolerant float comparison used wherever parameter values are compared.
    Equal when |a - b| is at most the smallest normal float, or at most the larger magnitude
    times the float epsilon. Infinities and NaNs compare equal only when exactly equal. */
bool floats_equal (float a, float b) noexcept;
} // namespace vamba
