#pragma once

#include "dsp/effects/arenas.h"
#include "dsp/effects/fixed_voice_effects_chain.h"
#include "dsp/effects/master_clipper.h"
#include "dsp/effects/master_limiter_effect.h"
#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/mix/output_bus_layout.h"
#include "dsp/params/mixer_params.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace vamba::dsp
{
/** Limiter and clipper of one further output. */
using OutputBusChain = FixedVoiceEffectsChain<MasterLimiterEffect, MasterClipper>;

/** The limiter and clipper of each further output, by the main output's knobs. A chain runs
    while its bus got a voice this block; it is cleared once when the bus loses its voices and
    again when one comes back, so a bus that comes back starts clean. */
class OutputBusChains
{
public:
    /** Builds the sixteen chains in `arena`; throws std::bad_alloc when it cannot hold them. Message thread. */
    OutputBusChains (ConstructionArena& arena, MixerParams::MasterEffectsParams& master);

    /** Prepares every chain; returns the largest scratch need of one. */
    size_t prepare (double sampleRate, int maxBlockSize);

    /** Runs further output `index` (0 for "Bus 1") on `channels`, or lets it rest when `hasVoice`
        is false. Audio thread. */
    void process (int index, const chowdsp::BufferView<float>& channels, bool hasVoice, ScratchArena scratch) noexcept;

    /** Clears the state of every chain. Audio thread. */
    void reset() noexcept;

    OutputBusChain& get_chain (int index) noexcept { return chains[(size_t) index]; }

private:
    std::array<OutputBusChain, num_further_outputs> chains;
    /** Set while a chain sits cleared because its bus got no voice. */
    std::array<bool, num_further_outputs> resting {};
};
} // namespace vamba::dsp
