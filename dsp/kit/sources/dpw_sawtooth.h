#pragma once

#include "dsp/kit/maths/simd4.h"

namespace vamba::dsp
{
/** Differentiated-parabolic-wave sawtooth, on one float or on four lanes (float4) at once.
    The phase p runs from -1 up to 1 by d = 2 f / fs per sample; the output is the difference of
    the squared phase scaled by k = fs / (4 f):
        out = (p^2 - z) k,  z = p^2,  p += d,  p -= 2 once p >= 1
    That difference is exactly the trivial sawtooth averaged over the last sample period, so the
    wrap lands on an in-between value instead of a full jump: far less aliasing than the naive
    ramp for the price of two multiplies. A lane at 0 Hz has k = 0 and stays silent. */
template <typename T>
class DpwSawtooth
{
public:
    /** The rate for every lane; the next setFrequency uses it. */
    void prepare (float sampleRateIn) noexcept { sampleRate = T (sampleRateIn); }

    /** Sets each lane's frequency in Hz: d = 2 f / fs, k = fs / (4 f), k = 0 where f = 0. */
    void setFrequency (T frequencyIn) noexcept
    {
        frequency = frequencyIn;
        increment = T (2.0f) * frequency / sampleRate;
        if constexpr (std::is_same_v<T, float>)
            scale = frequency == 0.0f ? 0.0f : sampleRate / (4.0f * frequency);
        else
            scale = xsimd::select (frequency == T (0.0f), T (0.0f), sampleRate / (T (4.0f) * frequency));
    }

    /** setFrequency for a frequency that moves while the lane runs, such as a turned knob. The
        difference p^2 - z waiting for the next sample was formed with the old increment, and the
        new k alone would turn it into a spike of the two frequencies' ratio (a drop from 4 kHz to
        100 Hz gives 40 times full scale). Where a running lane's increment changes, z moves so the
        difference matches the new increment, and the next sample is the one the old frequency would
        have given. Frequency modulation at the sample rate keeps setFrequency: there the raw
        difference is part of the sound. */
    void retune (T frequencyIn) noexcept
    {
        const auto previousIncrement = increment;
        setFrequency (frequencyIn);
        const auto squared = phase * phase;
        if constexpr (std::is_same_v<T, float>)
        {
            if (previousIncrement != 0.0f && increment != previousIncrement)
                z = squared - (squared - z) * (increment / previousIncrement);
        }
        else
        {
            const auto rebase = previousIncrement != T (0.0f) && increment != previousIncrement;
            z = xsimd::select (rebase, squared - (squared - z) * (increment / previousIncrement), z);
        }
    }

    /** Starts every lane at phase `startPhase` (less 2 when it is 1 or more), with z = phase^2 so
        the first sample is 0. */
    void reset (T startPhase) noexcept
    {
        phase = wrap (startPhase);
        z = phase * phase;
    }

    T processSample() noexcept
    {
        const auto squared = phase * phase;
        const auto out = (squared - z) * scale;
        z = squared;
        phase = wrap (phase + increment);
        return out;
    }

    T getPhase() const noexcept { return phase; }
    T getFrequency() const noexcept { return frequency; }

private:
    static T wrap (T p) noexcept
    {
        if constexpr (std::is_same_v<T, float>)
            return p >= 1.0f ? p - 2.0f : p;
        else
            return xsimd::select (p >= T (1.0f), p - T (2.0f), p);
    }

    // Parenthesised: a braced float would pick xsimd's load-from-memory constructor.
    T phase = T (0.0f), z = T (0.0f), increment = T (0.0f), scale = T (0.0f), frequency = T (0.0f);
    T sampleRate = T (44100.0f);
};
} // namespace vamba::dsp
