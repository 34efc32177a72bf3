#pragma once

#include "dsp/kit/filters/iir_filter.h"
#include "dsp/kit/filters/prewarp.h"

#include <cmath>

namespace chowdsp
{
/** Coefficients of a first-order section, a0 = 1: y = b0 x + z, z = b1 x - a1 y. */
struct FirstOrderCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, a1 = 0.0f;
};

/** Shared plumbing of the first-order designs: a sample rate and an IIRFilter<1>. */
class FirstOrderFilter : public IIRFilter<1>
{
public:
    /** Stores the rate and clears the state; the owner sets the corner next. */
    void prepare (float sampleRate) noexcept
    {
        fs = sampleRate;
        reset();
    }

    float getSampleRate() const noexcept { return fs; }

    using IIRFilter<1>::setCoefs;
    void setCoefs (FirstOrderCoefficients c) noexcept { IIRFilter<1>::setCoefs ({ c.b0, c.b1 }, { 1.0f, c.a1 }); }

protected:
    float fs = 48000.0f;
};

/** First-order low-pass, bilinear with pre-warping: the transform of 1 / (1 + s / wc), unity at DC,
    exactly -3 dB at fc, a zero at Nyquist.
        t = tan (pi fc / fs),  b0 = b1 = t / (1 + t),  a1 = (t - 1) / (t + 1) */
class FirstOrderLowpass : public FirstOrderFilter
{
public:
    static FirstOrderCoefficients calcCoefs (float cutoffHz, float sampleRate) noexcept
    {
        const auto t = vamba::dsp::prewarp_tan (cutoffHz, sampleRate);
        const auto b = t / (1.0f + t);
        return { b, b, (t - 1.0f) / (t + 1.0f) };
    }

    void setCutoffFrequency (float cutoffHz) noexcept { setCoefs (calcCoefs (cutoffHz, fs)); }
};

/** First-order high-pass, bilinear with pre-warping: the transform of (s / wc) / (1 + s / wc),
    a zero at DC, exactly -3 dB at fc, unity at Nyquist.
        t = tan (pi fc / fs),  b0 = 1 / (1 + t),  b1 = -b0,  a1 = (t - 1) / (t + 1) */
class FirstOrderHighpass : public FirstOrderFilter
{
public:
    static FirstOrderCoefficients calcCoefs (float cutoffHz, float sampleRate) noexcept
    {
        const auto t = vamba::dsp::prewarp_tan (cutoffHz, sampleRate);
        const auto b = 1.0f / (1.0f + t);
        return { b, -b, (t - 1.0f) / (t + 1.0f) };
    }

    void setCutoffFrequency (float cutoffHz) noexcept { setCoefs (calcCoefs (cutoffHz, fs)); }
};

/** First-order shelf, bilinear with pre-warping: gain L at DC, H at Nyquist and their geometric
    mean sqrt (L H) (half-way in dB) at the corner fc. From the prototype (L + m S) / (1 + s S):
        s = sqrt (L / H),  m = sqrt (L H),  K = 1 / tan (pi fc / fs),  d = 1 / (s K + 1)
        b0 = (m K + L) d,  b1 = (L - m K) d,  a1 = (1 - s K) d
    Equal gains make it a plain gain, so an untilted shelf passes the signal exactly scaled. */
class FirstOrderShelf : public FirstOrderFilter
{
public:
    static FirstOrderCoefficients calcCoefs (float lowGain, float highGain, float cutoffHz, float sampleRate) noexcept
    {
        if (lowGain == highGain)
            return { lowGain, 0.0f, 0.0f };

        const auto s = 1.0f / std::sqrt (highGain / lowGain);
        const auto m = highGain * s;
        const auto K = 1.0f / vamba::dsp::prewarp_tan (cutoffHz, sampleRate);
        const auto d = 1.0f / (s * K + 1.0f);
        return { (m * K + lowGain) * d, (lowGain - m * K) * d, (1.0f - s * K) * d };
    }

    void setParameters (float lowGain, float highGain, float cutoffHz) noexcept
    {
        setCoefs (calcCoefs (lowGain, highGain, cutoffHz, fs));
    }
};
} // namespace chowdsp
