#include "dsp/mix/send_effects_rack.h"

#include "dsp/effects/arena_placement.h"
#include "dsp/effects/scratch_sizes.h"
#include "dsp/effects/send_reverb.h"

namespace vamba::dsp
{
SendEffectsRack::SendEffectsRack (SendEffectsParams& sendParams, ConstructionArena& arena)
{
    send_effects[0] = constructInArena<ReverbSend> (arena, scratchAlignment, sendParams.reverb);
}

SendEffectsRack::~SendEffectsRack()
{
    for (auto* effect : send_effects)
        if (effect != nullptr)
            effect->~SendEffect();
}

size_t SendEffectsRack::scratch_bytes (int maxBlockSize) noexcept
{
    // Per effect: the channel-pointer table, padded to the sample alignment, and two channels.
    constexpr auto tableBytes = (numBusChannels * sizeof (float*) + scratchAlignment - 1) / scratchAlignment * scratchAlignment;
    return numSendEffects * (tableBytes + scratch_bytes_for_buffers (numBusChannels, maxBlockSize));
}

void SendEffectsRack::prepareForNewBlock (ScratchArena scratch, int numSamples) noexcept
{
    for (auto* effect : send_effects)
    {
        effect->has_input = false;

        auto** channels = scratch.allocate<float*> (numBusChannels, scratchAlignment);
        if (channels != nullptr)
            for (int ch = 0; ch < numBusChannels; ++ch)
                channels[ch] = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);

        // An arena too small is the owner's sizing fault; an empty bus is then safer than a
        // bus over missing memory (sends add nothing, the effect leaves it alone).
        if (channels == nullptr || channels[0] == nullptr || channels[1] == nullptr)
        {
            effect->send_bus = {};
            continue;
        }

        effect->send_bus = chowdsp::BufferView<float> { channels, numBusChannels, numSamples };
        effect->send_bus.clear();
    }
}
} // namespace vamba::dsp
