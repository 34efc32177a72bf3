#pragma once

#include "dsp/effects/arenas.h"
#include "dsp/effects/filter_effect.h"
#include "dsp/effects/fixed_voice_effects_chain.h"
#include "dsp/effects/master_clipper.h"
#include "dsp/effects/master_limiter_effect.h"
#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/mix/master_chain_fwd.h"
#include "dsp/params/mixer_params.h"

#include <cstddef>
#include <span>
#include <vector>

namespace vamba::dsp
{
/** The master chain on "Main", resting on silence: once "Main" has been silent long enough for
    the chain's tails to die away, the chain is cleared once and rests; silent blocks then skip it
    (its glides still move on) until sound arrives, when the filter starts from rest at its knobs. */
class MasterChainStage
{
public:
    /** A chain resting on silence peaks below this once its tails are gone (about -160 dB). */
    static constexpr float rest_peak = 1.0e-8f;

    /** Builds the chain in `arena`; throws std::bad_alloc when it cannot hold it. Message thread. */
    MasterChainStage (ConstructionArena& arena, MixerParams::MasterEffectsParams& params);

    /** Prepares the chain, awake; returns its scratch need. */
    size_t prepare (double sampleRate, int maxBlockSize);

    /** Runs or skips the chain on `main`; true when "Main" is silent and the chain rests. Audio thread. */
    bool process (const chowdsp::BufferView<float>& main, ScratchArena scratch) noexcept;

    /** Clears the chain's state and wakes it. Audio thread. */
    void reset() noexcept;

    MasterChain& get_chain() noexcept { return chain; }

private:
    MasterChain chain;
    bool resting = false;
};
} // namespace vamba::dsp
