#pragma once

#include "dsp/params/voice.h"
#include "dsp/voices/drum_voice.h"
#include "framework/parameter_changes.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vamba::dsp
{
/** Ducking: each voice's ducking envelope follows, with an instant attack and a linear release
    over "duck_release", the loudest block peak among the voices its ducking switches name (never
    itself). The envelope e and the voice's duck amount d give the ducking gain
        gain = 10^(duck_db / 20),  duck_db = 10 d^1.16 gain_to_db (1 - e),
    silence at or below -100 dB. The envelopes live in the voices (`duckLevel`). */
class VoiceDucking
{
public:
    using Voices = std::array<DrumVoice*, num_voices>;

    /** `voices` are indexed by `vamba::Voice` (a null position, a voice not built, neither ducks
        nor is listened to) and must outlive the ducking. */
    explicit VoiceDucking (const Voices& voices) noexcept;

    /** Makes `releaseMs` every envelope's release ramp; the envelopes jump to their targets. */
    void set_release (float releaseMs) noexcept;

    /** Reads the ducking switches afresh at the next block. */
    void forget_sources() noexcept { source_changes.forget(); }

    /** Reads which voices each voice listens to, when a parameter may have changed them. */
    void refresh_sources() noexcept;

    /** Advances voice `v`'s envelope by a block of `numSamples`, keyed by the loudest voice it
        listens to. Runs once per voice and block, sounding or not, after the voices it listens to
        have published their peaks. */
    void advance (size_t v, int numSamples) noexcept;

    /** The ducking gain of `voice` as its envelope stands. */
    static float gain (const DrumVoice& voice) noexcept;

private:
    const Voices& voices;
    /** Per voice, the voices (bit j) whose peaks duck it; read again when a parameter changed. */
    std::array<uint32_t, num_voices> sources {};
    chowdsp::ParameterChangeWatch source_changes;
};
} // namespace vamba::dsp
