#pragma once

#include <cmath>

namespace vamba::dsp
{
/** The equal-tempered semitone (A4 = 440 Hz) nearest to `frequencyHz`, for voices whose tuning
    snaps while the pitch-snap switch is on. Worked in double so that a frequency already on a
    semitone comes back on it; the tiny nudge settles a tie exactly between two notes upwards.
    50 Hz snaps to 48.9994 Hz, 55.001 Hz to 55 Hz. */
inline float snap_to_semitone (float frequencyHz) noexcept
{
    const auto note = std::round (12.0 * std::log2 (static_cast<double> (frequencyHz) / 440.0) + 69.0 + 1.5e-8);
    return static_cast<float> (440.0 * std::exp2 ((note - 69.0) / 12.0));
}
} // namespace vamba::dsp
