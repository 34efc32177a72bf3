#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "testing/test_signals.h"

/** Measuring filters the way a listener meets them: by running signals through them. */
namespace vamba::test
{
/** Steady-state gain in dB of `process` (float -> float, one sample at a time) at `frequency`.
    A unit sine runs for `settleSeconds` so the transient dies away, then the output's and the
    input's Hann-windowed spectra are compared at exactly that frequency. */
template <typename Process>
double measured_gain_db (Process&& process, double frequency, double sampleRate, double settleSeconds = 1.0)
{
    const auto w = 2.0 * std::numbers::pi * frequency / sampleRate;
    const auto settle = (int) (settleSeconds * sampleRate);
    const auto measure = (int) (0.5 * sampleRate);

    for (int n = 0; n < settle; ++n)
        process ((float) std::sin (w * n));

    std::complex<double> in {}, out {};
    for (int m = 0; m < measure; ++m)
    {
        const auto n = settle + m;
        const auto x = (float) std::sin (w * n);
        const auto y = (double) process (x);
        const auto window = 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * m / measure);
        const auto bin = std::polar (window, -w * n);
        in += (double) x * bin;
        out += y * bin;
    }
    return 20.0 * std::log10 (std::abs (out) / std::abs (in));
}

/** The analog frequency that the pre-warped bilinear transform maps `frequency` onto, relative to
    the corner: tan (pi f / fs) / tan (pi fc / fs). Analog responses at this ratio are the digital
    filter's exact responses. */
inline double warped_ratio (double frequency, double cornerHz, double sampleRate)
{
    return std::tan (std::numbers::pi * frequency / sampleRate) / std::tan (std::numbers::pi * cornerHz / sampleRate);
}

inline double to_db (double gain) { return 20.0 * std::log10 (gain); }

/** Largest output magnitude when `process` runs one second of white noise; infinity if any
    output is not finite. */
template <typename Process>
float peak_on_noise (Process&& process, double sampleRate)
{
    float peak = 0.0f;
    for (auto x : noise ((std::size_t) sampleRate))
    {
        const auto y = process (x);
        if (! std::isfinite (y))
            return INFINITY;
        peak = std::max (peak, std::abs (y));
    }
    return peak;
}
} // namespace vamba::test
