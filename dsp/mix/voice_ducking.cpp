/*
 * Drives each voice's ducking envelope from the peaks of the voices it listens to, and turns that
 * envelope into a gain. refresh_sources rebuilds a bit mask of listened voices for every voice,
 * but only when a watched parameter has moved. advance reads those masks and the published block
 * peaks, so within a block it must follow refresh_sources and the rendering of the voices it
 * listens to. gain is static and reads only the voice's own envelope and duck amount.
 */
#include "dsp/mix/voice_ducking.h"

#include "dsp/kit/maths/fast_db.h"
#include "platform/float_equality.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    /** Ducking deeper than this is silence. */
    constexpr float duck_floor_db = -100.0f;
} // namespace

VoiceDucking::VoiceDucking (const Voices& drumVoices) noexcept : voices (drumVoices)
{
}

void VoiceDucking::set_release (float releaseMs) noexcept
{
    for (auto* voice : voices)
        if (voice != nullptr)
            voice->duckLevel.reset ((int) std::floor (releaseMs * 0.001 * voice->sampleRate));
}

void VoiceDucking::refresh_sources() noexcept
{
    if (! source_changes.moved())
        return;

    for (size_t v = 0; v < num_voices; ++v)
    {
        sources[v] = 0;
        const auto* listener = voices[v];
        if (listener == nullptr)
            continue;
        // Never itself, nor a voice that does not exist.
        const auto& switches = listener->duckParams->switches;
        for (size_t j = 0; j < num_voices; ++j)
            if (voices[j] != nullptr && voices[j] != listener->duckSelf && switches[j]->get())
                sources[v] |= 1u << j;
    }
}

void VoiceDucking::advance (size_t v, int numSamples) noexcept
{
    // The loudest voice this one listens to.
    float key = 0.0f;
    // Clearing the lowest set bit on each pass visits every listened voice once; a mask of 0b101
    // gives j = 0, then j = 2.
    for (auto listened = sources[v]; listened != 0; listened &= listened - 1)
    {
        const auto j = (size_t) std::countr_zero (listened);
        key = std::max (key, voices[j]->blockPeak.load (std::memory_order_acquire));
    }
    key = std::min (key, 1.0f);

    // Instant attack, linear release over "duck_release".
    auto& envelope = voices[v]->duckLevel;
    if (key <= envelope.getCurrentValue() && key == envelope.getTargetValue() && ! envelope.isSmoothing())
        return; // at rest on its key: nothing moves
    if (key > envelope.getCurrentValue())
    {
        envelope.setCurrentAndTargetValue (key);
    }
    else
    {
        if (! floats_equal (key, envelope.getTargetValue()))
            envelope.setTargetValue (key);
        envelope.skip (numSamples);
    }
}

float VoiceDucking::gain (const DrumVoice& voice) noexcept
{
    const auto depth = voice.duckParams->duck_gain->getCurrentValue();
    const auto envelopeDb = fast_gain_to_db (1.0f - voice.duckLevel.getCurrentValue(), duck_floor_db);
    // Depth 1 with the envelope at 0.5 gives about 10 × -6 = -60 dB; anything at or below -100 dB
    // is silence.
    const auto duckDb = 10.0f * std::pow (depth, 1.16f) * envelopeDb;
    return duckDb <= duck_floor_db ? 0.0f : fast_db_to_gain (duckDb, duck_floor_db);
}
} // namespace vamba::dsp
