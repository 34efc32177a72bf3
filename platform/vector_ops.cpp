/*
 * Wraps the framework's float vector routines so each one takes dest first and its sources in
 * reading order, and a count of zero or less never reaches the framework. Routines the framework
 * lacks in this form are written as plain loops: clamping, a scaled sum into a third array and a
 * NaN-aware peak.
 */
#include "platform/vector_ops.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vamba::vec
{
using FVO = juce::FloatVectorOperations;

void clear (float* dest, int count) noexcept
{
    if (count > 0)
        FVO::clear (dest, count);
}

void fill (float* dest, float value, int count) noexcept
{
    if (count > 0)
        FVO::fill (dest, value, count);
}

void add (float* dest, const float* a, const float* b, int count) noexcept
{
    if (count > 0)
        FVO::add (dest, a, b, count);
}

void subtract (float* dest, const float* a, const float* b, int count) noexcept
{
    if (count > 0)
        FVO::subtract (dest, a, b, count); // JUCE: dest = src1 - src2
}

void multiply (float* dest, const float* a, const float* b, int count) noexcept
{
    if (count > 0)
        FVO::multiply (dest, a, b, count);
}

void scale (float* dest, const float* src, float scale, int count) noexcept
{
    if (count > 0)
        FVO::multiply (dest, src, scale, count);
}

void scale_and_add (float* dest, const float* a, float scale, const float* b, int count) noexcept
{
    if (count <= 0)
        return;

    // When dest is b the operation is an accumulate, which the framework does in one call as dest
    // += a * scale.
    if (dest == b)
    {
        FVO::addWithMultiply (dest, a, scale, count);
        return;
    }

    // dest may alias a: each element is read before it is written.
    for (int i = 0; i < count; ++i)
        dest[i] = a[i] * scale + b[i];
}

void apply_gain (float* dest, const float* src, const float* ramp, float gain, int count) noexcept
{
    // The ramp pointer selects a gain for each sample, and gain is ignored whenever a ramp is
    // given.
    if (ramp != nullptr)
        multiply (dest, src, ramp, count);
    else
        scale (dest, src, gain, count);
}

void add_with_gain (float* dest, const float* src, const float* ramp, float gain, int count) noexcept
{
    if (count <= 0)
        return;
    if (ramp != nullptr)
        FVO::addWithMultiply (dest, src, ramp, count);
    else
        FVO::addWithMultiply (dest, src, gain, count);
}

void offset (float* dest, const float* src, float offset, int count) noexcept
{
    if (count > 0)
        FVO::add (dest, src, offset, count); // JUCE: dest = src + amount
}

void abs (float* dest, const float* src, int count) noexcept
{
    if (count > 0)
        FVO::abs (dest, src, count);
}

void clip (float* dest, const float* src, float low, float high, int count) noexcept
{
    // No count guard is needed here because a loop over a count of zero or less runs zero times.
    for (int i = 0; i < count; ++i)
        dest[i] = std::clamp (src[i], low, high);
}

float max_magnitude (const float* src, int count) noexcept
{
    float largest = 0.0f;
    bool sawNaN = false;
    for (int i = 0; i < count; ++i)
    {
        const auto magnitude = std::abs (src[i]);
        // std::max keeps its first argument when compared with NaN, so without this flag NaN would
        // be lost. For example, {1, NaN, 3} gives 3 from the loop but NaN as the answer.
        sawNaN |= std::isnan (magnitude);
        largest = std::max (largest, magnitude);
    }
    return sawNaN ? std::numeric_limits<float>::quiet_NaN() : largest;
}
} // namespace vamba::vec
