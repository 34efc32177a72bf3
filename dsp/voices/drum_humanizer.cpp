#include "dsp/voices/drum_humanizer.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    /** About six hours at 48 kHz: far beyond any real delay, well inside an int with room for
        the hit's own offset in the block. */
    constexpr float maxDelaySamples = 1.0e9f;
} // namespace

int DrumHumanizer::delaySamples (float u, float timeScale, float amount) const noexcept
{
    const auto bpm = (std::isfinite (tempo) && tempo > 0.0) ? tempo : defaultTempo;
    const auto eighthOfBeatSeconds = static_cast<float> ((1.0 / (bpm / 60.0)) * 0.125 * static_cast<double> (timeScale));
    const auto delay = u * (sampleRate * eighthOfBeatSeconds) * amount;

    // "! (delay > 0)" also catches NaN (a sample rate or amount gone bad): no delay then.
    if (! (delay > 0.0f))
        return 0;
    return static_cast<int> (std::min (delay, maxDelaySamples));
}
} // namespace vamba::dsp
