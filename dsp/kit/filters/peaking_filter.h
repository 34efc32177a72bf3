#pragma once

#include "dsp/kit/filters/iir_filter.h"

namespace chowdsp
{
/** How a peaking band turns its analog prototype into a biquad.
    Bilinear: the bilinear transform pre-warped at the centre frequency. Its response is squeezed
    toward Nyquist ("cramped"), which narrows and skews bands in the top octave.
    Decramped: bilinear below 1 kHz, where cramping is inaudible; from 1 kHz up the matched design
    of M. Vicanek (poles by impulse invariance, numerator solved so that the magnitude is 1 at DC,
    exactly G at the centre and has its extremum there), which keeps high bands their shape. */
enum class PeakingCoefficientMode
{
    Bilinear = 0,
    Decramped = 1,
};

/** Peaking band, prototype with A = sqrt G (boost and cut mirror each other in dB):

        H(s) = (s^2 + s A / Q + 1) / (s^2 + s / (A Q) + 1),   s normalised to the centre fc

    Unity far from fc, exactly G at fc. fc is clamped to 0.49 fs and Q to 0.1 .. 30. */
void calc_peaking_coefficients (IIRFilter<2>::Coefficients& b,
                                IIRFilter<2>::Coefficients& a,
                                float centreHz,
                                float qValue,
                                float linearGain,
                                float sampleRate,
                                PeakingCoefficientMode mode) noexcept;

/** A peaking band biquad for up to two channels, its coefficients from `calc_peaking_coefficients`. */
template <PeakingCoefficientMode mode = PeakingCoefficientMode::Decramped>
class PeakingFilter : public IIRFilter<2>
{
public:
    /** Stores the rate and clears the state; the owner sets the band next. */
    void prepare (float sampleRate) noexcept
    {
        fs = sampleRate;
        reset();
    }

    void setParameters (float centreHz, float qValue, float linearGain) noexcept
    {
        Coefficients b, a;
        calc_peaking_coefficients (b, a, centreHz, qValue, linearGain, fs, mode);
        setCoefs (b, a);
    }

    float getSampleRate() const noexcept { return fs; }

private:
    float fs = 48000.0f;
};
} // namespace chowdsp
