#pragma once

#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/filters/prewarp.h"

#include <array>
#include <cmath>

namespace chowdsp
{
/** Which output of the state-variable core a filter hands on. */
enum class StateVariableFilterType
{
    Lowpass = 0,
    Bandpass = 1,
    Highpass = 2,
    LowShelf = 3,
};

/** Second-order state-variable filter in its topology-preserving (trapezoidal, zero-delay-feedback)
    form. Cutoff and Q move without zipper or blow-up because the integrator states keep their
    meaning whatever the coefficients.

        g = tan (pi fc / fs),  k = 1 / Q,  a1 = 1 / (1 + g (g + k)),  a2 = g a1,  a3 = g a2,  ak = (k + g) a1
        t = x - ic2,  band = a1 ic1 + a2 t,  low = ic2 + a2 ic1 + a3 t,  high = a1 t - ak ic1
        ic1 = 2 band - ic1,  ic2 = 2 low - ic2

    Low- and high-pass are -3 dB at fc for Q = 1/sqrt2 (gain Q there in general); the band-pass
    output is the unnormalised one, s / (s^2 + k s + 1), with gain Q at fc.
    The low shelf takes a linear gain G, A = sqrt G, moves the corner to g / sqrt A and outputs
    high + k A band + A^2 low: gain G at DC, unity far above, exactly sqrt G (half the dB) at fc.
    fc is clamped below Nyquist, so a 10-20 kHz cutoff at a 32 kHz rate stays stable.

    Up to `maxChannels` channels, each with its own state; coefficients are shared. */
template <typename SampleType, StateVariableFilterType type, int maxChannels = maxBufferChannels>
class StateVariableFilter
{
public:
    StateVariableFilter() noexcept { update(); }

    /** Stores the rate, clears every channel's state and recomputes the coefficients. */
    void prepare (double sampleRate) noexcept
    {
        fs = sampleRate;
        reset();
        update();
    }

    void reset() noexcept
    {
        ic1.fill (SampleType {});
        ic2.fill (SampleType {});
    }

    /** Puts a channel where a constant input `x` leaves it once settled: low-pass at x, band- and
        high-pass at 0 (ic1 = 0, ic2 = x). A filter switched in on a signal that sits at x then
        starts without a jump. */
    void settleAt (SampleType x, int channel = 0) noexcept
    {
        ic1[(std::size_t) channel] = SampleType {};
        ic2[(std::size_t) channel] = x;
    }

    void setCutoffFrequency (SampleType cutoffHz) noexcept
    {
        cutoff = cutoffHz;
        update();
    }

    void setQValue (SampleType qValue) noexcept
    {
        q = qValue;
        update();
    }

    /** Cutoff and Q together, one coefficient update (for per-sample modulation). */
    void setCutoffAndQ (SampleType cutoffHz, SampleType qValue) noexcept
    {
        cutoff = cutoffHz;
        q = qValue;
        update();
    }

    /** Linear gain of the low shelf at DC. */
    void setGain (SampleType linearGain) noexcept
        requires (type == StateVariableFilterType::LowShelf)
    {
        gain = linearGain;
        update();
    }

    SampleType getCutoffFrequency() const noexcept { return cutoff; }
    SampleType getQValue() const noexcept { return q; }
    double getSampleRate() const noexcept { return fs; }

    SampleType processSample (int channel, SampleType x) noexcept
    {
        auto& s1 = ic1[(std::size_t) channel];
        auto& s2 = ic2[(std::size_t) channel];

        const auto t = x - s2;
        const auto band = a1 * s1 + a2 * t;
        const auto low = s2 + a2 * s1 + a3 * t;
        const auto high = a1 * t - ak * s1;
        s1 = SampleType (2) * band - s1;
        s2 = SampleType (2) * low - s2;

        if constexpr (type == StateVariableFilterType::Lowpass)
            return low;
        else if constexpr (type == StateVariableFilterType::Bandpass)
            return band;
        else if constexpr (type == StateVariableFilterType::Highpass)
            return high;
        else
            return (x - k * band - low) + k * shelfA * band + shelfA * shelfA * low;
    }

    /** Filters `numSamples` of one channel in place. */
    void processBlock (SampleType* data, int numSamples, int channel = 0) noexcept
    {
        for (int n = 0; n < numSamples; ++n)
            data[n] = processSample (channel, data[n]);
    }

    /** Filters every channel of the view in place, each with its own state. */
    void processBlock (const BufferView<SampleType>& block) noexcept
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            processBlock (block.getWritePointer (ch), block.getNumSamples(), ch);
    }

private:
    void update() noexcept
    {
        k = SampleType (1) / q;
        g = vamba::dsp::prewarp_tan (cutoff, static_cast<SampleType> (fs));
        if constexpr (type == StateVariableFilterType::LowShelf)
        {
            shelfA = std::sqrt (gain);
            g /= std::sqrt (shelfA);
        }
        a1 = SampleType (1) / (SampleType (1) + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
        ak = (k + g) * a1;
    }

    SampleType cutoff = SampleType (1000), q = SampleType (0.70710677), gain = SampleType (1);
    SampleType g {}, k {}, a1 {}, a2 {}, a3 {}, ak {}, shelfA = SampleType (1);
    std::array<SampleType, (std::size_t) maxChannels> ic1 {}, ic2 {};
    double fs = 44100.0;
};
} // namespace chowdsp
