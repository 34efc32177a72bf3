#pragma once

#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/smoothing/one_pole_coefficient.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace chowdsp
{
/** Envelope follower with separate attack and release, chosen by the direction of the last step:
        c = attack if rising else release,  y' = y + c (x - y),  rising = y' > y,  y = y'
    with a coefficient 1 - exp (-1 / (t fs 0.001)) for a time t in milliseconds (0 below 0.001 ms,
    which freezes that direction). Following the last step's direction rather than comparing x
    with y means the first falling sample still moves at the attack rate.
    The input is followed as given: rectify it first where a magnitude is wanted. */
class LevelDetector
{
public:
    /** Stores the rate and sizes the block buffer for one channel of `maxBlockSize` samples; the
        level restarts from 0. Not for the audio thread. */
    void prepare (float sampleRate, int maxBlockSize)
    {
        rate = sampleRate;
        levels.assign ((size_t) std::max (maxBlockSize, 0), 0.0f);
        reset();
    }

    /** Attack and release in milliseconds; the coefficients follow at once. */
    void setParameters (float attackMsIn, float releaseMsIn) noexcept
    {
        attackMs = attackMsIn;
        releaseMs = releaseMsIn;
        attackCoefficient = coefficient (attackMs, rate);
        releaseCoefficient = coefficient (releaseMs, rate);
    }

    void reset() noexcept
    {
        level = 0.0f;
        rising = true;
    }

    float processSample (float x) noexcept
    {
        const auto c = rising ? attackCoefficient : releaseCoefficient;
        const auto next = level + c * (x - level);
        rising = next > level;
        level = next;
        return level;
    }

    /** Follows `input` (at most the prepared block size) and returns the levels, one per sample,
        in the detector's own buffer. */
    BufferView<const float> processBlock (const float* input, int numSamples) noexcept
    {
        numSamples = std::clamp (numSamples, 0, (int) levels.size());
        for (int n = 0; n < numSamples; ++n)
            levels[(size_t) n] = processSample (input[n]);
        return BufferView<float> { levels.data(), numSamples };
    }

    float getLevel() const noexcept { return level; }
    bool isRising() const noexcept { return rising; }
    float getAttackCoefficient() const noexcept { return attackCoefficient; }
    float getReleaseCoefficient() const noexcept { return releaseCoefficient; }

    /** 1 - the one-pole coefficient of `timeMs` at `sampleRate`, or 0 for t below 0.001 ms. */
    static float coefficient (float timeMs, float sampleRate) noexcept
    {
        return timeMs >= 0.001f ? 1.0f - vamba::dsp::one_pole_coefficient (timeMs, sampleRate) : 0.0f;
    }

private:
    float attackMs = 1.0f, releaseMs = 25.0f;
    float rate = 48000.0f;
    float level = 0.0f;
    bool rising = true;
    float attackCoefficient = 1.0f, releaseCoefficient = 1.0f;
    std::vector<float> levels;
};
} // namespace chowdsp
