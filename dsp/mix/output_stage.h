#pragma once

#include "dsp/effects/arenas.h"
#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/mix/master_chain_stage.h"
#include "dsp/mix/master_level.h"
#include "dsp/mix/output_bus_chains.h"
#include "dsp/mix/output_bus_layout.h"
#include "dsp/mix/output_meter.h"
#include "dsp/params/mixer_params.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vamba::dsp
{
/** What finishes every output after the voices are mixed in: the master chain on "Main" (resting
    on silence), a limiter and clipper on each further output that got a voice this block, the
    master level with its 50 ms fade on "Main", and the meter. The effects live in the owner's
    construction arena. */
class OutputStage
{
public:
    /** Builds the master chain, then the sixteen output chains, in `arena`; throws std::bad_alloc
        when it cannot hold them. Message thread. */
    OutputStage (ConstructionArena& arena, MixerParams& params);

    /** Prepares the master level and every chain; returns the largest scratch need of a chain. */
    size_t prepare (double sampleRate, int maxBlockSize);

    /** Master chain, output chains, master level and meter on one block, with scratch from
        `scratch` given back before it returns. `voiceCounts` tells which further outputs got a
        voice. Returns true when "Main" came in silent and leaves silent (every sample zero), so
        the guard need not look at it. Audio thread. */
    bool process (juce::AudioBuffer<float>& buffer,
                  const OutputBusLayout& layout,
                  const std::array<uint32_t, num_output_buses>& voiceCounts,
                  bool editorOpen,
                  ScratchArena scratch) noexcept;

    /** Clears the state of the master chain and of every output chain. Audio thread. */
    void reset_chains() noexcept;
    /** Starts the main output's meter over at the floor. Audio thread. */
    void reset_meter() noexcept { meter.reset(); }

    float get_output_level_db() const noexcept { return meter.get_level_db(); }
    MasterChain& get_master_chain() noexcept { return master_chain.get_chain(); }
    OutputBusChain& get_output_chain (int index) noexcept { return output_chains.get_chain (index); }

private:
    // The master chain takes its place in the arena before the output chains.
    MasterLevel master_level;
    MasterChainStage master_chain;
    OutputBusChains output_chains;
    OutputMeter meter;
};
} // namespace vamba::dsp
