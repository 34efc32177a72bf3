#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vamba::dsp
{
/** Highest cutoff any prewarped filter is given, as a share of the sample rate. tan (pi fc / fs)
    runs to infinity at Nyquist, so a 10-20 kHz setting at a 32 kHz device rate would make the
    filter unstable; at 44.1 kHz and above no setting of this instrument reaches the bound. */
inline constexpr float maxCutoffRatio = 0.49f;

/** `fc` limited to at most 0.49 fs. */
inline float clamp_cutoff (float cutoffHz, float sampleRate) noexcept
{
    return std::min (cutoffHz, maxCutoffRatio * sampleRate);
}

/** The bilinear transform's prewarped gain K = tan (pi fc / fs), with fc clamped below Nyquist. */
inline float prewarp_tan (float cutoffHz, float sampleRate) noexcept
{
    return std::tan (std::numbers::pi_v<float> * clamp_cutoff (cutoffHz, sampleRate) / sampleRate);
}

/** Double-precision form for coefficient code that works in double. */
inline double prewarp_tan (double cutoffHz, double sampleRate) noexcept
{
    return std::tan (std::numbers::pi * std::min (cutoffHz, (double) maxCutoffRatio * sampleRate) / sampleRate);
}
} // namespace vamba::dsp
