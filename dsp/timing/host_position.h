#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vamba
{
using HostPosition = juce::Optional<juce::AudioPlayHead::PositionInfo>;

/** The tempo used when the host gives none. */
inline constexpr double default_tempo_bpm = 120.0;

/** The host's tempo in beats per minute; 120 when there is no position, it carries no tempo, or
    the tempo is zero, negative or not finite (a broken host must not stall or divide by zero). */
double tempo_of (const HostPosition& position) noexcept;

/** The host's position in quarter notes at the block start; 0 when absent or not finite. */
double quarter_notes_of (const HostPosition& position) noexcept;

/** The host's quarter-note position of the last bar start; 0 when absent or not finite. */
double bar_start_of (const HostPosition& position) noexcept;

/** The sixteenth-note step of the bar in which a block of `numSamples` ends: 0 unless the host
    says it is playing; otherwise trunc (4 * (p + numSamples / fs * tempo / 60 - barStart)) taken
    modulo 16 with the sign of the count (-15 ... 15; negative before the bar start). 0 when the
    sample rate is not positive or the count is not finite. */
int step_of_bar (const HostPosition& position, int numSamples, double sampleRate) noexcept;
} // namespace vamba
