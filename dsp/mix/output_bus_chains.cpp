#include "dsp/mix/output_bus_chains.h"

#include <algorithm>
#include <utility>

namespace vamba::dsp
{
namespace
{
    template <size_t... Is>
    std::array<OutputBusChain, sizeof...(Is)> make_output_chains (ConstructionArena& arena,
                                                                  MixerParams::MasterEffectsParams& master,
                                                                  std::index_sequence<Is...>)
    {
        // Every further output limits and clips by the main output's knobs.
        return { ((void) Is, OutputBusChain { arena, master.shared_limiter, master.shared_clipper })... };
    }
} // namespace

OutputBusChains::OutputBusChains (ConstructionArena& arena, MixerParams::MasterEffectsParams& master)
    : chains (make_output_chains (arena, master, std::make_index_sequence<num_further_outputs> {}))
{
}

size_t OutputBusChains::prepare (double sampleRate, int maxBlockSize)
{
    size_t largestNeed = 0;
    for (auto& chain : chains)
        largestNeed = std::max (largestNeed, chain.prepareToPlay (sampleRate, maxBlockSize));
    resting = {};
    return largestNeed;
}

void OutputBusChains::process (int index, const chowdsp::BufferView<float>& channels, bool hasVoice, ScratchArena scratch) noexcept
{
    auto& chain = chains[(size_t) index];
    auto& isResting = resting[(size_t) index];
    if (! hasVoice)
    {
        // Cleared once when the bus loses its voices; it stays cleared while nothing plays there.
        if (! isResting)
            chain.reset();
        isResting = true;
        return;
    }

    if (isResting)
    {
        // A bus that comes back starts clean, with the clipper at its knobs' current positions.
        chain.reset();
        isResting = false;
    }
    if (channels.getNumChannels() > 0)
        chain.processBlock (channels, scratch);
}

void OutputBusChains::reset() noexcept
{
    // The resting marks stay: a resting chain is cleared again when its bus comes back.
    for (auto& chain : chains)
        chain.reset();
}
} // namespace vamba::dsp
