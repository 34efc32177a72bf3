/*
 * Finishes each block once the voices are mixed in. The master chain runs on "Main" and reports
 * whether the block stayed silent. Each further bus in the layout then runs its limiter and
 * clipper, or rests when no voice reached it. Last, the master level and the meter run on "Main".
 * The master chain takes its arena space before the output chains, and prepare returns the larger
 * scratch need of the two.
 */
#include "dsp/mix/output_stage.h"

#include <algorithm>

namespace vamba::dsp
{
OutputStage::OutputStage (ConstructionArena& arena, MixerParams& params)
    : master_level (params),
      master_chain (arena, params.master_effects),
      output_chains (arena, params.master_effects)
{
}

size_t OutputStage::prepare (double sampleRate, int maxBlockSize)
{
    master_level.prepare (sampleRate, maxBlockSize);
    const auto masterNeed = master_chain.prepare (sampleRate, maxBlockSize);
    const auto largestNeed = std::max (masterNeed, output_chains.prepare (sampleRate, maxBlockSize));
    meter.prepare (sampleRate);
    return largestNeed;
}

bool OutputStage::process (juce::AudioBuffer<float>& buffer,
                           const OutputBusLayout& layout,
                           const std::array<uint32_t, num_output_buses>& voiceCounts,
                           bool editorOpen,
                           ScratchArena scratch) noexcept
{
    const auto frame = scratch.create_frame();
    const auto numSamples = buffer.getNumSamples();
    const auto main = layout.channels (buffer, 0);

    // With no "Main" channels the block is never reported silent, so the guard still looks at it.
    const auto mainSilent = main.getNumChannels() > 0 && master_chain.process (main, scratch);

    // Layout bus b is further output b - 1, and its voice count decides whether that chain runs or
    // rests.
    for (int b = 1; b < layout.bus_count; ++b)
        output_chains.process (b - 1, layout.channels (buffer, b), voiceCounts[(size_t) b] > 0, scratch);

    master_level.process (main, numSamples, mainSilent, scratch);
    meter.process (main, editorOpen);
    return mainSilent;
}

void OutputStage::reset_chains() noexcept
{
    master_chain.reset();
    output_chains.reset();
}
} // namespace vamba::dsp
