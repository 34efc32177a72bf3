#include "dsp/kit/filters/peaking_filter.h"

#include "dsp/kit/filters/prewarp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace chowdsp
{
namespace
{
    /** Cramping stays below audibility under this centre frequency, so the cheaper design serves. */
    constexpr float matchedDesignFromHz = 1000.0f;

    /** -100 dB: a zero gain would put the poles at infinity; this deep a notch is silence anyway. */
    constexpr float minimumGain = 1.0e-5f;

    /** Bilinear transform of the prototype with K = 1 / tan (pi fc / fs), so fc lands exactly:
        numerator K^2 + K A/Q + 1, 2 (1 - K^2), K^2 - K A/Q + 1; denominator with 1/(A Q). */
    void bilinear (IIRFilter<2>::Coefficients& b, IIRFilter<2>::Coefficients& a, float fc, float q, float A, float fs) noexcept
    {
        const auto K = 1.0f / vamba::dsp::prewarp_tan (fc, fs);
        const auto K2 = K * K;
        const auto kn = K * A / q;
        const auto kd = K / (A * q);
        b = { K2 + kn + 1.0f, 2.0f * (1.0f - K2), K2 - kn + 1.0f };
        a = { K2 + kd + 1.0f, 2.0f * (1.0f - K2), K2 - kd + 1.0f };
    }

    /** Matched second-order design (Vicanek). In double: the squared-magnitude terms cancel
        strongly for narrow bands.
        Poles: the analog poles mapped by z = exp (s T), zeta = 1 / (2 A Q), w0 = 2 pi fc / fs:
            a1 = -2 exp (-zeta w0) cos (sqrt (1 - zeta^2) w0)   (cosh above zeta = 1),  a2 = exp (-2 zeta w0)
        A squared magnitude at w reads (P0 phi0 + P1 phi1 + P2 phi2) over the same in A's, with
        phi1 = sin^2 (w/2), phi0 = 1 - phi1, phi2 = 4 phi0 phi1 and, for the denominator,
            A0 = (1 + a1 + a2)^2,  A1 = (1 - a1 + a2)^2,  A2 = -4 a2.
        The numerator's B0, B1, B2 follow from: |H|^2 = 1 at DC (B0 = A0); |H|^2 = G^2 at w0 (R1);
        its slope over phi1 is G^2 times the denominator's there (R2), so the peak stays at w0. */
    void matched (IIRFilter<2>::Coefficients& b, IIRFilter<2>::Coefficients& a, float fc, float q, float gain, float fs) noexcept
    {
        const auto w0 = 2.0 * std::numbers::pi * (double) vamba::dsp::clamp_cutoff (fc, fs) / (double) fs;
        const auto G2 = (double) gain * (double) gain;
        const auto zeta = 1.0 / (2.0 * std::sqrt ((double) gain) * (double) q);

        const auto radius = std::exp (-zeta * w0);
        const auto a1 = zeta <= 1.0 ? -2.0 * radius * std::cos (std::sqrt (1.0 - zeta * zeta) * w0)
                                    : -2.0 * radius * std::cosh (std::sqrt (zeta * zeta - 1.0) * w0);
        const auto a2 = radius * radius;

        const auto A0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
        const auto A1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
        const auto A2 = -4.0 * a2;

        const auto sinHalf = std::sin (0.5 * w0);
        const auto phi1 = sinHalf * sinHalf;
        const auto phi0 = 1.0 - phi1;
        const auto phi2 = 4.0 * phi0 * phi1;

        const auto R1 = (A0 * phi0 + A1 * phi1 + A2 * phi2) * G2;
        const auto R2 = (-A0 + A1 + 4.0 * (phi0 - phi1) * A2) * G2;

        const auto B0 = A0;
        const auto B2 = (R1 - R2 * phi1 - B0) / (4.0 * phi1 * phi1);
        const auto B1 = R2 + B0 + 4.0 * (phi1 - phi0) * B2;

        // Back from squared-magnitude terms to coefficients: sqrt B0 = b0 + b1 + b2,
        // sqrt B1 = b0 - b1 + b2, B2 = -4 b0 b2. Tiny negative rounding is clipped to zero.
        const auto rootB0 = std::sqrt (B0);
        const auto rootB1 = std::sqrt (std::max (B1, 0.0));
        const auto W = 0.5 * (rootB0 + rootB1);
        const auto b0 = 0.5 * (W + std::sqrt (std::max (W * W + B2, 0.0)));
        const auto b1 = 0.5 * (rootB0 - rootB1);
        const auto b2 = -B2 / (4.0 * b0);

        b = { (float) b0, (float) b1, (float) b2 };
        a = { 1.0f, (float) a1, (float) a2 };
    }
} // namespace

void calc_peaking_coefficients (IIRFilter<2>::Coefficients& b,
                                IIRFilter<2>::Coefficients& a,
                                float centreHz,
                                float qValue,
                                float linearGain,
                                float sampleRate,
                                PeakingCoefficientMode mode) noexcept
{
    const auto q = std::clamp (qValue, 0.1f, 30.0f);
    const auto gain = std::max (linearGain, minimumGain);
    if (mode == PeakingCoefficientMode::Decramped && centreHz >= matchedDesignFromHz)
        matched (b, a, centreHz, q, gain, sampleRate);
    else
        bilinear (b, a, centreHz, q, std::sqrt (gain), sampleRate);

    const auto a0Inverse = 1.0f / a[0];
    for (std::size_t i = 0; i < 3; ++i)
    {
        b[i] *= a0Inverse;
        a[i] *= a0Inverse;
    }
}
} // namespace chowdsp
