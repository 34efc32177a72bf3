/*
 * Runs the tone low-pass with a cutoff that glides geometrically. takeTarget starts a glide
 * whenever the written target differs from the last one taken, and advanceGlide multiplies the
 * current cutoff by a fixed factor once per step. processBlock spends those steps one per sample,
 * while skip spends them in one jump. Coefficients are recomputed every sample only while a glide
 * runs; otherwise they are set once per block from the target.
 */
#include "dsp/voices/kick_tone_filter.h"

#include "dsp/kit/filters/prewarp.h"
#include "platform/float_equality.h"

#include <cmath>

namespace vamba::dsp
{
void KickToneFilter::prepare (float sampleRate) noexcept
{
    fs = sampleRate;
    state = 0.0f;
    setCoefficients (cutoffTarget);
    // 50 ms in samples: at 48 kHz, floor (0.05 x 48000) = 2400 glide steps.
    rampLengthSteps = (int) std::floor (0.05 * (double) sampleRate);
    current = target = cutoffTarget;
    stepsRemaining = 0;
}

void KickToneFilter::reset() noexcept
{
    state = 0.0f;
    current = target = cutoffTarget;
    stepsRemaining = 0;
}

void KickToneFilter::takeTarget() noexcept
{
    // A target equal to the one already taken leaves a running glide as it is.
    if (floats_equal (cutoffTarget, target))
        return;

    if (rampLengthSteps > 0)
    {
        target = cutoffTarget;
        stepsRemaining = rampLengthSteps;
        // The per-step ratio is the nth root of target / current: 500 Hz to 1000 Hz over 2400
        // steps gives 2^(1/2400), about 1.000289 per step.
        stepFactor = std::exp ((std::log (std::abs (target)) - std::log (std::abs (current))) / (float) rampLengthSteps);
    }
    else
    {
        // With no ramp length, such as before prepare, the cutoff jumps straight to the target.
        current = target = cutoffTarget;
    }
}

void KickToneFilter::advanceGlide() noexcept
{
    if (stepsRemaining <= 0)
        return;
    --stepsRemaining;
    // The last step lands exactly on the target, so rounding in the repeated products cannot leave
    // the cutoff short.
    current = stepsRemaining == 0 ? target : current * stepFactor;
}

void KickToneFilter::setCoefficients (float cutoffHz) noexcept
{
    const auto t = prewarp_tan (cutoffHz, fs);
    b0 = t / (1.0f + t);
    b1 = b0;
    a1 = (t - 1.0f) / (t + 1.0f);
}

float KickToneFilter::filterSample (float x) noexcept
{
    const auto y = b0 * x + state;
    state = b1 * x - a1 * y;
    return y;
}

void KickToneFilter::processBlock (const chowdsp::BufferView<float>& block) noexcept
{
    takeTarget();

    auto* x = block.getWritePointer (0);
    const auto numSamples = block.getNumSamples();

    if (stepsRemaining == 0)
    {
        setCoefficients (target);
        for (int n = 0; n < numSamples; ++n)
            x[n] = filterSample (x[n]);
        return;
    }

    for (int n = 0; n < numSamples; ++n)
    {
        // The glide advances before the coefficients are set, so a glide's first sample already
        // uses current x stepFactor.
        advanceGlide();
        setCoefficients (current);
        x[n] = filterSample (x[n]);
    }
}

void KickToneFilter::skip (int numSamples) noexcept
{
    takeTarget();
    if (numSamples >= stepsRemaining)
    {
        current = target;
        stepsRemaining = 0;
        return;
    }
    // One pow stands for numSamples multiplications: skipping 1000 of 2400 steps leaves 1400 to
    // go.
    current *= std::pow (stepFactor, (float) numSamples);
    stepsRemaining -= numSamples;
}
} // namespace vamba::dsp
