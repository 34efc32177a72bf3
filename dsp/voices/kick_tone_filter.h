#pragma once

#include "dsp/kit/buffers/buffer_view.h"

namespace vamba::dsp
{
/** The kicks' last tone control: a first-order low-pass whose cutoff glides multiplicatively to
    each new setting over 50 ms, so a turned knob sweeps evenly in pitch rather than in Hz.

    Bilinear with prewarping, t = tan (pi fc / fs): b0 = b1 = t / (1 + t), a1 = (t - 1) / (t + 1);
    per sample (transposed direct form) y = b0 x + s, s = b1 x - a1 y.
    While the cutoff glides the coefficients follow it sample by sample. */
class KickToneFilter
{
public:
    /** Cutoff target in Hz, written by the owning voice before every block. */
    void setCutoff (float cutoffHz) noexcept { cutoffTarget = cutoffHz; }

    /** Stores the rate, clears the filter, takes the target at once and sets the ramp to 50 ms. */
    void prepare (float sampleRate) noexcept;

    /** Clears the filter and jumps the glide to the target; coefficients follow at the next block. */
    void reset() noexcept;

    /** Filters channel 0 of the view in place. */
    void processBlock (const chowdsp::BufferView<float>& block) noexcept;

    /** Upkeep while the voice is silent: takes a new target, then advances the glide by
        `numSamples` without filtering. */
    void skip (int numSamples) noexcept;

    float getCurrentCutoff() const noexcept { return current; }
    int getRemainingGlideSteps() const noexcept { return stepsRemaining; }

private:
    void takeTarget() noexcept;
    void advanceGlide() noexcept;
    void setCoefficients (float cutoffHz) noexcept;
    float filterSample (float x) noexcept;

    float cutoffTarget = 500.0f;

    // multiplicative glide of the cutoff
    float current = 1.0f, target = 1.0f;
    int stepsRemaining = 0;
    float stepFactor = 1.0f;
    int rampLengthSteps = 0;

    float a1 = 0.0f, b0 = 0.0f, b1 = 0.0f;
    float state = 0.0f;
    float fs = 48000.0f;
};
} // namespace vamba::dsp
