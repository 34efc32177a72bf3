#include "dsp/mix/voice_send.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/fast_db.h"
#include "platform/vector_ops.h"

#include <algorithm>

namespace vamba::dsp
{
namespace
{
    constexpr double levelRampSeconds = 0.05;
    constexpr float sendQ = 0.70710677f;
} // namespace

float VoiceSend::level_gain (float levelDb) noexcept
{
    return fast_db_to_gain (levelDb, levelFloorDb);
}

VoiceSend::VoiceSend (VoiceSendParams& sendParams, SendEffectsParams& sendEffectsParams, SendEffectsRack& sendRack)
    : params (sendParams), send_effects_params (sendEffectsParams), rack (sendRack)
{
    for (auto& smoother : level_smoothers)
    {
        smoother.setRampLength (levelRampSeconds);
        smoother.setParameterHandle (params.reverb_level.get());
        smoother.mappingFunction = [] (float db) { return level_gain (db); };
        smoother.reset();
    }
    high_pass.setQValue (sendQ);
    low_pass.setQValue (sendQ);
}

bool VoiceSend::is_open (const chowdsp::SmoothedBufferValue<float>& level) noexcept
{
    return level.getCurrentValue() > 0.0f || level.isSmoothing();
}

bool VoiceSend::is_resting() const noexcept
{
    if (! filters_resting)
        return false;
    for (const auto& smoother : level_smoothers)
        if (is_open (smoother))
            return false;
    return level_gain (params.reverb_level->getCurrentValue()) <= 0.0f;
}

void VoiceSend::prepare (double sampleRate, int maxBlockSize)
{
    // The level buffers come from the owner's scratch arena, block by block.
    for (auto& smoother : level_smoothers)
        smoother.prepare (sampleRate, maxBlockSize, false);
    high_pass.prepare (sampleRate);
    low_pass.prepare (sampleRate);
    filters_resting = false;
}

void VoiceSend::reset() noexcept
{
    high_pass.reset();
    low_pass.reset();
}

void VoiceSend::reset_levels() noexcept
{
    for (auto& smoother : level_smoothers)
        smoother.reset();
}

size_t VoiceSend::scratch_bytes (int maxBlockSize) noexcept
{
    // The filtered copy and one buffer of level gains per send effect.
    return scratch_bytes_for_buffers (SendEffectsRack::numBusChannels + SendEffectsRack::numSendEffects, maxBlockSize);
}

void VoiceSend::add_buffer (ScratchArena scratch, const chowdsp::BufferView<const float>& block) noexcept
{
    const auto frame = scratch.create_frame();
    const auto numChannels = std::min (block.getNumChannels(), SendEffectsRack::numBusChannels);
    const auto numSamples = block.getNumSamples();
    if (numChannels == 0)
        return;

    // The levels first: a send that sits at its floor adds nothing, and then the band filters
    // have nothing to do either.
    std::array<float*, SendEffectsRack::numSendEffects> gains {};
    bool anyOpen = false;
    for (size_t e = 0; e < level_smoothers.size(); ++e)
    {
        auto& smoother = level_smoothers[e];
        gains[e] = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
        smoother.process (numSamples, gains[e]);
        anyOpen = anyOpen || is_open (smoother);
    }

    if (! anyOpen)
    {
        // Cleared once as the send closes, so it opens again on clean filters, under a level
        // that glides up from nothing.
        if (! filters_resting)
            reset();
        filters_resting = true;
        return;
    }
    filters_resting = false;

    std::array<float*, SendEffectsRack::numBusChannels> copy {};
    for (int ch = 0; ch < numChannels; ++ch)
    {
        copy[(size_t) ch] = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
        if (copy[(size_t) ch] == nullptr)
            return; // the owner's arena is too small: send nothing rather than write nowhere
        std::copy_n (block.getReadPointer (ch), numSamples, copy[(size_t) ch]);
    }
    const chowdsp::BufferView<float> filtered { copy.data(), numChannels, numSamples };

    // Cut-offs follow the knobs block by block, without smoothing.
    high_pass.setCutoffFrequency (send_effects_params.low_cut->getCurrentValue());
    high_pass.processBlock (filtered);
    low_pass.setCutoffFrequency (send_effects_params.high_cut->getCurrentValue());
    low_pass.processBlock (filtered);

    for (size_t e = 0; e < level_smoothers.size(); ++e)
    {
        const auto& smoother = level_smoothers[e];
        if (! is_open (smoother))
            continue; // settled at the floor: nothing to add, the effect may stay idle

        auto* effect = rack.send_effects[e];
        effect->has_input = true;
        const auto& bus = effect->send_bus;
        for (int ch = 0; ch < bus.getNumChannels(); ++ch)
        {
            const auto* source = filtered.getReadPointer (std::min (ch, numChannels - 1));
            vec::add_with_gain (bus.getWritePointer (ch), source, smoother.getRamp(), smoother.getCurrentValue(), std::min (numSamples, bus.getNumSamples()));
        }
    }
}
} // namespace vamba::dsp
