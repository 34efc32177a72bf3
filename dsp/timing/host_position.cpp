/*
 * Reads tempo, song position and last bar start from an optional host position, falling back to
 * 120 BPM or 0 when a value is absent or unusable, and from these derives the sixteenth step of
 * the bar in which a block ends.
 */
#include "dsp/timing/host_position.h"

#include <cmath>

namespace vamba
{
namespace
{
    double finite_or_zero (const juce::Optional<double>& value) noexcept
    {
        return value.hasValue() && std::isfinite (*value) ? *value : 0.0;
    }
} // namespace

double tempo_of (const HostPosition& position) noexcept
{
    if (! position.hasValue())
        return default_tempo_bpm;

    const auto bpm = position->getBpm();
    if (! bpm.hasValue() || ! std::isfinite (*bpm) || *bpm <= 0.0)
        return default_tempo_bpm;

    return *bpm;
}

double quarter_notes_of (const HostPosition& position) noexcept
{
    return position.hasValue() ? finite_or_zero (position->getPpqPosition()) : 0.0;
}

double bar_start_of (const HostPosition& position) noexcept
{
    return position.hasValue() ? finite_or_zero (position->getPpqPositionOfLastBarStart()) : 0.0;
}

int step_of_bar (const HostPosition& position, int numSamples, double sampleRate) noexcept
{
    // Written as "not greater than zero" so that a NaN rate also gives 0.
    if (! position.hasValue() || ! position->getIsPlaying() || ! (sampleRate > 0.0))
        return 0;

    const auto beatsPerSecond = tempo_of (position) / 60.0;
    // Example: 120 BPM, p 9.9, bar start 8, 2400 samples at 48 kHz: 4 × (9.9 + 0.1 − 8) = 8, so
    // the step is 8.
    const auto sixteenths = std::trunc (4.0 * (quarter_notes_of (position) + numSamples / sampleRate * beatsPerSecond
                                               - bar_start_of (position)));
    if (! std::isfinite (sixteenths))
        return 0;

    // fmod keeps the dividend's sign and stays exact for any size, so the conversion is safe.
    return (int) std::fmod (sixteenths, 16.0);
}
} // namespace vamba
