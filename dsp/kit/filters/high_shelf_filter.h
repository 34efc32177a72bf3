#pragma once

#include "dsp/kit/filters/iir_filter.h"
#include "dsp/kit/filters/prewarp.h"

#include <cmath>

namespace chowdsp
{
/** Second-order high shelf, bilinear with pre-warping at the corner. Prototype, s normalised to
    the corner, G the linear gain above it, A = sqrt G:

        H(s) = A (A s^2 + (sqrt A / Q) s + 1) / (s^2 + (sqrt A / Q) s + A)

    Unity at DC, G toward Nyquist and exactly sqrt G (half the dB) at the corner; G = 1 makes
    numerator and denominator equal, so the shelf passes the signal unchanged.
        T = 1 / tan (pi fc / fs),  r = sqrt A,  D = A + (r/Q) T + T^2
        b0 = (A + A (r/Q) T + A^2 T^2) / D,  b1 = 2 (A - A^2 T^2) / D,  b2 = (A - A (r/Q) T + A^2 T^2) / D
        a1 = 2 (A - T^2) / D,  a2 = (A - (r/Q) T + T^2) / D */
class HighShelfFilter : public IIRFilter<2>
{
public:
    static void calcCoefs (Coefficients& b, Coefficients& a, float cutoffHz, float qValue, float linearGain, float sampleRate) noexcept
    {
        const auto T = 1.0f / vamba::dsp::prewarp_tan (cutoffHz, sampleRate);
        const auto A = std::sqrt (linearGain);
        const auto rq = std::sqrt (A) / qValue;
        const auto T2 = T * T;
        const auto D = 1.0f / (A + rq * T + T2);
        b = { (A + A * rq * T + A * A * T2) * D, 2.0f * (A - A * A * T2) * D, (A - A * rq * T + A * A * T2) * D };
        a = { 1.0f, 2.0f * (A - T2) * D, (A - rq * T + T2) * D };
    }

    /** Stores the rate and clears the state; the owner sets the corner next. */
    void prepare (float sampleRate) noexcept
    {
        fs = sampleRate;
        reset();
    }

    void setParameters (float cutoffHz, float qValue, float linearGain) noexcept
    {
        Coefficients b, a;
        calcCoefs (b, a, cutoffHz, qValue, linearGain, fs);
        setCoefs (b, a);
    }

    float getSampleRate() const noexcept { return fs; }

private:
    float fs = 48000.0f;
};
} // namespace chowdsp
