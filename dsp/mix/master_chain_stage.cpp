#include "dsp/mix/master_chain_stage.h"

#include "dsp/mix/silence_scan.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
MasterChainStage::MasterChainStage (ConstructionArena& arena, MixerParams::MasterEffectsParams& params)
    : chain (arena, params.filter, params.limiter, params.clipper)
{
}

size_t MasterChainStage::prepare (double sampleRate, int maxBlockSize)
{
    resting = false;
    return chain.prepareToPlay (sampleRate, maxBlockSize);
}

bool MasterChainStage::process (const chowdsp::BufferView<float>& main, ScratchArena scratch) noexcept
{
    const auto numSamples = main.getNumSamples();
    auto& filter = chain.get_effect<0>();
    auto& limiter = chain.get_effect<1>();
    auto& clipper = chain.get_effect<2>();

    const auto silentIn = is_silent (main);
    if (silentIn && resting)
    {
        // A cleared chain turns silence into silence; only the level glides have to move on.
        limiter.skip_silence (numSamples);
        clipper.skip_silence (numSamples);
        return true;
    }

    if (resting)
    {
        // Waking up: the filter's knobs may have moved while it rested. It starts cleared at
        // their positions, as a voice's filter does after silence.
        filter.reset();
        resting = false;
    }

    chain.processBlock (main, scratch);

    if (silentIn && limiter.is_at_rest())
    {
        bool quiet = true;
        for (int ch = 0; ch < main.getNumChannels(); ++ch)
            quiet = quiet && vec::max_magnitude (main.getReadPointer (ch), numSamples) <= rest_peak;

        if (quiet)
        {
            // The tails have died away far below hearing: clear what is left of them once, so
            // the chain rests on exact silence.
            chain.reset();
            main.clear();
            resting = true;
        }
    }
    return false;
}

void MasterChainStage::reset() noexcept
{
    chain.reset();
    resting = false;
}
} // namespace vamba::dsp
