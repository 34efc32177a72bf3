/*
 * Converts decibels to gain with a quadratic between powers of two, picks the master level from
 * bypass and floor, and applies it through a linear ramp whose current value, target, step and
 * remaining count carry over from one process call to the next.
 */
#include "core/master_level.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/vector_ops.h"

namespace vamba::dsp
{
float fast_db_to_gain (float db) noexcept
{
    const float x = db * 0.1660964f;

    // Outside this window 2^i has no normal float (and NaN would reach an int conversion).
    if (! (x > -126.0f))
        return 0.0f;
    if (x >= 128.0f)
        return std::numeric_limits<float>::infinity();

    // Floors x: at about -6 dB x is -0.9966, truncation gives 0 and the correction -1, so f is
    // 0.0034 and the gain about 0.501; a whole negative x also drops by one, leaving f at 1, where
    // the polynomial reaches 2 and meets the next power.
    auto i = (int32_t) x;
    if (x < 0.0f)
        i -= 1;
    const float f = x - (float) i;
    const auto powerOfTwo = std::bit_cast<float> ((uint32_t) (i + 127) << 23);
    return (1.0f + f * (0.660234f + f * 0.33976606f)) * powerOfTwo;
}

float master_level_gain (float masterDb, bool bypass, float floorDb) noexcept
{
    if (bypass || masterDb <= floorDb)
        return 0.0f;
    return fast_db_to_gain (masterDb);
}

void MasterLevel::prepare (double sampleRate, float gain) noexcept
{
    const auto length = std::floor (ramp_seconds * sampleRate);
    // 0.05 s of samples, for example 2205 steps at 44100 Hz; a non-finite or sub-one length
    // becomes 1, and the cap keeps the int conversion in range.
    ramp_length = std::isfinite (length) && length >= 1.0 ? (int) std::min (length, 1.0e9) : 1;
    reset (gain);
}

void MasterLevel::reset (float gain) noexcept
{
    current = target = gain;
    steps_left = 0;
    step = 0.0f;
}

void MasterLevel::process (float* const* channels, int numChannels, int numSamples, float targetGain) noexcept
{
    if (targetGain != target)
    {
        target = targetGain;
        steps_left = ramp_length;
        // The step is taken from the gain as it stands, so a target moved mid-ramp bends the ramp
        // instead of jumping.
        step = (target - current) / (float) ramp_length;
    }

    if (steps_left == 0)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            vec::scale (channels[channel], channels[channel], current, numSamples);
        return;
    }

    // Every channel follows the same ramp from the same starting value.
    const auto start = current;
    const auto startSteps = steps_left;
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto value = start;
        auto remaining = startSteps;
        auto* data = channels[channel];
        for (int n = 0; n < numSamples; ++n)
        {
            if (remaining > 0)
            {
                // The last step lands exactly on the target, so rounding never leaves it short: 4
                // steps from 0 to 1 give 0.25, 0.5, 0.75, then 1.
                value = --remaining == 0 ? target : value + step;
            }
            data[n] *= value;
        }
        current = value;
        steps_left = remaining;
    }

    if (numChannels == 0)
    {
        // Keep time even without channels to scale.
        const auto advance = std::min (numSamples, steps_left);
        steps_left -= advance;
        current = steps_left == 0 ? target : current + step * (float) advance;
    }
}
} // namespace vamba::dsp
