#pragma once

#include "dsp/effects/voice_effect.h"

#include <cstddef>

namespace vamba::dsp
{
/** Runs `effect` on at least `numSamples` samples of silence, in blocks of `blockSize` that are
    cleared before each call, each with the same private scratch arena of `scratchBytes` emptied
    first: how preparation settles a model that rests at a non-zero operating point. Allocates,
    so it belongs to preparation, never to the audio thread. */
void warm_up_on_silence (VoiceEffect& effect, int numSamples, int blockSize, size_t scratchBytes);
} // namespace vamba::dsp
