#pragma once

#include <cmath>

namespace vamba::dsp
{
/** Feedback coefficient of a one-pole smoother or envelope follower with a time constant of
    `timeMs` milliseconds at `sampleRate`:
        a = exp (-1 / (timeMs * sampleRate * 0.001)),  y[n] = a y[n-1] + (1 - a) x[n]
    so a step is followed to 1 - 1/e in timeMs. The product runs in that order, time, rate, then the
    millisecond scale; every follower takes it from here, so they all round alike. */
inline float one_pole_coefficient (float timeMs, float sampleRate) noexcept
{
    return std::exp (-1.0f / (timeMs * sampleRate * 0.001f));
}
} // namespace vamba::dsp
