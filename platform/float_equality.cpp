/*
 * Compares two floats within a relative tolerance, with an absolute floor near zero and exact
 * comparison for non-finite values.
 */
#include "platform/float_equality.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vamba
{
bool floats_equal (float a, float b) noexcept
{
    // NaN is never equal to anything here, itself included, because == is false for NaN.
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    const auto difference = std::abs (a - b);
    if (difference <= std::numeric_limits<float>::min())
        return true;

    return difference <= std::max (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
}
} // namespace vamba
