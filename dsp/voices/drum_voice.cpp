#include "dsp/voices/drum_voice.h"

#include <cmath>
#include <type_traits>

#include "dsp/effects/hysteresis_lanes.h"
#include "dsp/effects/scratch_sizes.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"
#include "platform/avx_support.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
namespace
{
    /** The ducking ramp's length at preparation, given in single precision like every ramp time. */
    constexpr float duckRampSeconds = 0.05f;
} // namespace

DrumVoice::DrumVoice (VoiceMixerParams& mixerStrip, VoiceEffect* chain)
    : effectsChain (chain),
      duckSelf (this),
      duckParams (&mixerStrip.duck),
      mixerParams (&mixerStrip)
{
    trigger.emplace<BaseTrigger>();
}

bool DrumVoice::processTrigger (const chowdsp::BufferView<float>& block, int step, juce::MidiBuffer& midi)
{
    const auto wrote = trigger->processBlock (block, midi, humanizer, velocityParams, voiceIndex, this);
    sounding = sounding || wrote;
    if (wrote)
    {
        // Hits that overlap add their pulses; several at once would drive the voice far past
        // anything one hit can, and the voices that take the envelope to the fourth power past
        // their guard.
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            juce::FloatVectorOperations::min (block.getWritePointer (ch), block.getReadPointer (ch), maxPulseHeight, block.getNumSamples());
        triggerStep = step;
        isActive.fetch_or (1, std::memory_order_release);
        triggered.store (true, std::memory_order_release);
    }
    return wrote;
}

size_t DrumVoice::prepareToPlay (double newSampleRate, int newMaxBlockSize)
{
    updateVoiceModulation (0.0f);
    trigger->prepareToPlay (newSampleRate, newMaxBlockSize);

    sampleRate = newSampleRate;
    duckLevel.reset (newSampleRate, static_cast<double> (duckRampSeconds));
    duckLevel.setCurrentAndTargetValue (0.0f);

    const auto modelBytes = prepare (newSampleRate, newMaxBlockSize);
    const auto chainBytes = effectsChain ? effectsChain->prepareToPlay (newSampleRate, newMaxBlockSize) : size_t { 0 };

    holdSamples = static_cast<int> (newSampleRate * holdSeconds);
    holdCounter = 0;
    sounding = false;
    triggered.store (false, std::memory_order_release);
    blockPeak.store (0.0f, std::memory_order_release);

    // The block buffer counted in whole groups of four samples: the model's and the chain's
    // buffers start on the next 16-byte boundary after it.
    const auto need = std::max (modelBytes, chainBytes) + scratch_bytes_for_buffers (1, newMaxBlockSize);

    // Known before the warm-up, so a guard that fires in it pre-rolls blocks of the new size,
    // which the warm-up arena holds.
    maxBlockSize = newMaxBlockSize;

    // One block of the silent path lets the model and the chain run their silent upkeep once.
    // Off the audio thread, so this one arena may come from the heap.
    upkeepChanges.forget();
    {
        ConstructionArena warmUpArena { need + 32 };
        renderWithoutPadPresses (newMaxBlockSize, ScratchArena { warmUpArena });
    }

    triggerStep = -1;
    isActive.store (0, std::memory_order_release);
    holdCounter = 0;
    return need;
}

bool DrumVoice::takeBlockBuffer (ScratchArena& scratch, int numSamples) noexcept
{
    scratch.clear();
    const auto count = std::max (numSamples, 0);
    auto* data = scratch.allocate<float> (static_cast<size_t> (count), bufferAlignment);
    if (data == nullptr)
    {
        blockView = chowdsp::BufferView<float> { nullptr, 0 };
        return false;
    }

    blockView = chowdsp::BufferView<float> { data, count };
    vec::clear (data, count);
    return true;
}

std::pair<bool, int> DrumVoice::processVoice (juce::MidiBuffer& midi, int numSamples, int step, ScratchArena scratch, bool runEffects)
{
    hysteresis::Lane model;
    if (beginVoice (midi, numSamples, step, scratch, runEffects, model))
        hysteresis::run_lane_alone (model, avx_acceleration_available());
    return finishVoice (scratch);
}

bool DrumVoice::beginVoice (juce::MidiBuffer& midi, int numSamples, int step, ScratchArena scratch, bool runEffects, hysteresis::Lane& pending)
{
    chainPending = false;
    blockSamples = numSamples;

    // An arena smaller than the prepared need gives no buffer: the block is skipped, not overrun.
    // Hits stay pending for the next block.
    if (! takeBlockBuffer (scratch, numSamples))
    {
        blockStage = BlockStage::noBuffer;
        return false;
    }

    processTrigger (blockView, step, midi);

    // The block buffer stays taken for the rest of the block.
    const auto mark = scratch.get_bytes_used();

    if (! sounding)
    {
        if (takeSilentUpkeep (numSamples))
        {
            updateParametersInactive (numSamples, scratch);
            if (effectsChain)
                effectsChain->updateParametersInactive();
        }
        // The chain's tails are cleared once, in the first silent block after a sound.
        if (effectsChain && holdCounter >= 1)
            effectsChain->reset();
        holdCounter = 0;
        scratch.rewind (mark);
        blockStage = BlockStage::silent;
        return false;
    }

    // Whatever moved while it sounded, the first silent block after it starts the upkeep again.
    upkeepChanges.forget();

    {
        const auto frame = scratch.create_frame();
        processVoiceBuffer (blockView, scratch);
    }
    blockStage = BlockStage::rendered;
    if (effectsChain && runEffects)
    {
        // What the chain's first half takes stays taken until its second half has run.
        chainMark = scratch.get_bytes_used();
        chainPending = effectsChain->processBlockFront (blockView, scratch, pending);
        if (! chainPending)
            scratch.rewind (chainMark);
    }
    return chainPending;
}

std::pair<bool, int> DrumVoice::finishVoice (ScratchArena scratch)
{
    if (blockStage != BlockStage::rendered)
    {
        // Published here, not in the first half: the mixer's ducking of the voices before this
        // one reads this voice's peak of the last block, the order of voices rendered whole in turn.
        blockPeak.store (0.0f, std::memory_order_release);
        return { false, -1 };
    }

    const auto numSamples = blockSamples;
    if (chainPending)
    {
        effectsChain->processBlockBack (blockView, scratch);
        scratch.rewind (chainMark);
        chainPending = false;
    }
    holdCounter += numSamples;

    float peak = 0.0f;
    bool broken = false, finite = true;
    for (int ch = 0; ch < blockView.getNumChannels(); ++ch)
    {
        const auto channelPeak = vec::max_magnitude (blockView.getReadPointer (ch), numSamples);
        // The largest magnitude is NaN or infinite when a sample is: one test catches all three.
        broken = broken || is_broken_magnitude (channelPeak);
        finite = finite && std::isfinite (channelPeak);
        peak = std::max (peak, channelPeak);
    }

    sounding = peak >= silenceThreshold || holdCounter < holdSamples;
    if (! sounding)
        clearState();

    if (peak < activityThreshold && holdCounter >= holdSamples)
    {
        triggerStep = -1;
        isActive.store (0, std::memory_order_release);
    }

    if (broken)
    {
        // Nothing of a broken block reaches the mixer, not even for one block: silence it,
        // re-prime the voice, and hand back zeros of this block's own length (the pre-roll
        // renders blocks of the prepared size into the same arena).
        blockView.clear();
        blockPeak.store (0.0f);
        guardTrips.fetch_add (1, std::memory_order_relaxed);
        if (! finite)
            nonFiniteGuardTrips.fetch_add (1, std::memory_order_relaxed);
        if (! preRolling)
            reset (scratch);
        takeBlockBuffer (scratch, numSamples);
        return { true, triggerStep };
    }

    blockPeak.store (peak);
    return { true, triggerStep };
}

bool DrumVoice::takeSilentUpkeep (int numSamples) noexcept
{
    const auto moved = upkeepChanges.moved();
    if (moved || pitchSnap != upkeepPitchSnap)
    {
        upkeepPitchSnap = pitchSnap;
        upkeepSamplesLeft = std::max (holdSamples, 1);
    }
    if (upkeepSamplesLeft <= 0)
        return false;
    upkeepSamplesLeft -= numSamples;
    return true;
}

void DrumVoice::renderWithoutPadPresses (int numSamples, ScratchArena scratch)
{
    juce::MidiBuffer noMidi; // empty: allocates nothing
    const auto wasHolding = std::exchange (trigger->holdPadPresses, true);
    processVoice (noMidi, numSamples, 0, scratch, true);
    trigger->holdPadPresses = wasHolding;
}

void DrumVoice::reset (ScratchArena scratch)
{
    trigger->reset();
    resetVoice();
    if (effectsChain)
        effectsChain->reset();

    holdCounter = 0;
    sounding = true;
    triggerStep = -1;
    isActive.store (0, std::memory_order_release);
    blockPeak.store (0.0f, std::memory_order_release);

    // Forced to sound, the voice renders silence through model and chain for the length of the
    // hold, so smoothers, filters and effect tails settle before the next hit. Never from
    // within itself (a model that breaks on silence would otherwise recurse without end), and
    // not before a preparation has given it a block size.
    if (! preRolling && holdSamples >= 1 && maxBlockSize > 0)
    {
        preRolling = true;
        for (int rendered = 0; rendered < holdSamples; rendered += maxBlockSize)
            renderWithoutPadPresses (maxBlockSize, scratch);
        preRolling = false;
    }

    sounding = false;
    holdCounter = 0;
    upkeepChanges.forget();
}

void DrumVoice::updateVoiceModulation (float amount)
{
    // A copy for previews or renders shares its parameter objects with the live voice; writing
    // offsets from its thread would disturb the live voice's hits.
    if (humanizer == nullptr)
        return;

    for (auto* param : getVoiceParameters())
    {
        if (param == nullptr)
            continue;

        const auto spread = 2.0f * humanizer->next() - 1.0f;
        if (auto* humanisable = dynamic_cast<vamba::FloatParameterBase*> (param))
            humanisable->humanize_offset.store (spread * amount, std::memory_order_relaxed);
    }

    // The offsets are not counted as parameter changes. A hit delayed into a later block leaves
    // this one silent, and its upkeep must jump the smoothers to the offsets before the pulse.
    upkeepChanges.forget();
}

DrumVoice::VoiceParameters DrumVoice::getVoiceParams (chowdsp::ParamHolder& params) const
{
    std::array<const chowdsp::FloatParameter*, 5> excluded {};
    if (effectsChain)
    {
        const auto chainParams = effectsChain->getParams();
        for (size_t i = 0; i < std::min<size_t> (4, chainParams.size()); ++i)
            excluded[i] = chainParams[i];
    }
    if (mixerParams != nullptr)
        excluded[4] = mixerParams->sends.reverb_level.get();

    VoiceParameters taken {};
    size_t count = 0;
    params.doForAllParametersOrContainers (
        [&] (auto& param)
        {
            using Param = std::decay_t<decltype (param)>;
            if constexpr (std::is_base_of_v<chowdsp::FloatParameter, Param>)
            {
                if (count < taken.size() && std::find (excluded.begin(), excluded.end(), &param) == excluded.end())
                    taken[count++] = &param;
            }
        },
        [] (auto&) {});
    return taken;
}
} // namespace vamba::dsp
