/*
 * Renders both "hat b" modes. Trigger pulses become an envelope that multiplies a rectified,
 * resonated metal signal. That product then goes through a high-pass, a soft clip and a fixed
 * second high-pass. The open mode adds a noise blend, a fade driven by each hit, a low-pass and
 * extra gain, and restarts its envelope on every hit. `processVoiceBuffer` takes scratch first for
 * the metal buffer and then for the fade gains, rewinding to one mark in between.
 */
#include "dsp/voices/hat_b.h"

#include <algorithm>
#include <cmath>

#include "dsp/effects/hat_effects_chain.h"
#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/maths/algebraic_soft_clip.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
template <HatMode mode>
HatVoiceB<mode>::HatVoiceB (HatBParams<mode>& voiceParams, ConstructionArena* constructionArena)
    : DrumVoice (voiceParams.mixer,
                 placeEffectsChain<HatEffectsChain> (constructionArena, voiceParams.effects)),
      params (voiceParams)
{
    follower.setParameters (1.0f, 25.0f);
}

template <HatMode mode>
DrumVoice::VoiceParameters HatVoiceB<mode>::getVoiceParameters() const
{
    // The fourth parameter differs by mode: the open hat shows attack, the closed hat fm_depth.
    if constexpr (isOpen)
        return { params.brightness.get(), params.pitch.get(), params.decay.get(), params.attack.get(), params.lo_cut.get() };
    else
        return { params.brightness.get(), params.pitch.get(), params.decay.get(), params.fm_depth.get(), params.lo_cut.get() };
}

template <HatMode mode>
DrumVoice::TweakGroups HatVoiceB<mode>::getVoiceTweakParameters() const
{
    TweakGroups groups;
    groups.push_back ({ "metal", { params.metal_osc[0].get(), params.metal_osc[1].get(), params.metal_osc[2].get(), params.metal_osc[3].get() } });
    groups.push_back ({ "pulse", { params.pulse_width.get(), params.pulse_attack.get() } });
    groups.push_back ({ "resonator", { params.res_rmult.get(), params.res_rfb.get() } });
    // Only the open hat exposes the balance group of fm depth, extra noise and low-pass cutoff.
    if constexpr (isOpen)
        groups.push_back ({ "balance", { params.fm_depth.get(), params.bal_extra_noise.get(), params.bal_cutoff.get() } });
    return groups;
}

template <HatMode mode>
DrumVoice* HatVoiceB<mode>::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<HatVoiceB<mode>> (voiceArena, params, constructionArena);
}

template <HatMode mode>
size_t HatVoiceB<mode>::prepare (double newSampleRate, int maxBlockSize)
{
    fs = static_cast<float> (newSampleRate);
    follower.prepare (fs, maxBlockSize);
    metal.prepare (fs);
    highPass1.prepare (newSampleRate);
    highPass2.prepare (newSampleRate);
    // The second high-pass never changes cutoff, so it is set once here rather than per block.
    highPass2.setCutoffFrequency (secondHighPassHz);
    resonator.prepare (fs);
    fader.prepare (fs);

    if constexpr (isOpen)
    {
        noise.prepare (maxBlockSize);
        // Reseeding on each prepare restarts the noise from the same sequence.
        noise.setSeed (noiseSeed);
        lowPass.prepare (fs);
    }

    // The metal buffer and the fader's gains are taken one after the other, never both at once.
    return sizeof (float) * round_up_to_four (maxBlockSize);
}

template <HatMode mode>
void HatVoiceB<mode>::resetVoice()
{
    follower.reset();
    metal.reset();
    highPass1.reset();
    highPass2.reset();
    resonator.reset();
    fader.setFinished();
    if constexpr (isOpen)
        lowPass.reset();
}

template <HatMode mode>
void HatVoiceB<mode>::setPulseWidth() noexcept
{
    // Read by the trigger when its next block starts: pulses already running keep their length.
    trigger->pulseLengthMs = static_cast<double> (params.pulse_width->get_modulated_value());
}

template <HatMode mode>
void HatVoiceB<mode>::updateFadeLength() noexcept
{
    const auto fadeMs = params.attack_range.convertFrom0to1 (params.attack->get_modulated_value());
    // Milliseconds to samples, truncated by the cast: 20 ms at 48000 Hz gives 960 samples.
    fader.setFadeLength (static_cast<int> (fadeMs * 0.001f * fs));
}

template <HatMode mode>
void HatVoiceB<mode>::processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    auto* data = block.getWritePointer (0);
    // A value of zero or more is the offset of this block's first hit; a negative value means no
    // hit lands in the block.
    const auto hitPosition = trigger->firstPulseOffset;

    // Every hit of the open hat starts its envelope from silence, cutting the ring of the last one.
    if constexpr (isOpen)
        if (hitPosition >= 0)
            follower.reset();

    setPulseWidth();

    follower.setParameters (params.pulse_attack->get_modulated_value(), params.decay->get_modulated_value());
    for (int n = 0; n < numSamples; ++n)
    {
        const auto y = follower.processSample (data[n]);
        const auto y2 = y * y;
        // The open hat raises the envelope to the sixth power, a steeper curve than the closed
        // hat's fourth.
        data[n] = isOpen ? y2 * y2 * y2 : y2 * y2;
    }

    const auto mark = scratch.get_bytes_used();
    for (size_t i = 0; i < 4; ++i)
        metal.baseFrequencies[i] = params.metal_osc[i]->get_modulated_value();
    metal.pitch = params.pitch->get_modulated_value();
    metal.depth = params.fm_depth->get_modulated_value();
    // The metal oscillator takes its buffer from scratch; a view with no channels means that
    // allocation failed.
    const auto source = metal.processBlock (block, scratch);
    if (source.getNumChannels() == 0)
    {
        // An arena smaller than the prepared need: the block stays silent rather than overrun.
        vec::clear (data, numSamples);
        return;
    }
    auto* sourceData = source.getWritePointer (0);

    if constexpr (isOpen)
    {
        const auto balance = params.bal_extra_noise->get_modulated_value();
        // Equal-power blend: balance 0.25 scales the metal by sqrt 0.75, about 0.866, and the
        // noise by 0.5, so the squared gains sum to 1.
        vec::scale (sourceData, sourceData, std::sqrt (1.0f - balance), numSamples);
        noise.setGain (std::sqrt (balance));
        noise.addTo (source);
    }

    resonator.tune (params.brightness->get_modulated_value(), params.res_rmult->get_modulated_value(), params.res_rfb->get_modulated_value());
    for (int n = 0; n < numSamples; ++n)
        sourceData[n] = resonator.processSample (sourceData[n]);

    vec::abs (sourceData, sourceData, numSamples);
    vec::multiply (data, data, sourceData, numSamples);
    // The rewind frees the metal buffer before the fader takes its gains from the same bytes.
    scratch.rewind (mark);

    if constexpr (isOpen)
    {
        updateFadeLength();
        const auto gains = fader.processBlock (hitPosition, numSamples, scratch);
        // When the fader returns no gains, the block passes through unfaded rather than being
        // cleared.
        if (gains.getNumChannels() > 0)
            vec::multiply (data, data, gains.getReadPointer (0), numSamples);
        scratch.rewind (mark);
    }

    highPass1.setCutoffFrequency (params.lo_cut->get_modulated_value());
    highPass1.processBlock (data, numSamples);

    if constexpr (isOpen)
    {
        // The kit's low-pass holds the cutoff to 0.49 fs.
        lowPass.setCutoffFrequency (params.bal_cutoff->get_modulated_value());
        lowPass.processBlock (data, numSamples);
        vec::scale (data, data, openGain, numSamples);
    }

    algebraic_soft_clip (data, numSamples, 1.0f, 1.0f);
    highPass2.processBlock (data, numSamples);
}

template <HatMode mode>
void HatVoiceB<mode>::updateParametersInactive (int numSamples, ScratchArena scratch)
{
    setPulseWidth();
    if constexpr (isOpen)
    {
        // A fade still running when the voice went quiet runs out in silence.
        updateFadeLength();
        fader.runOut (numSamples);
    }
    // The closed mode uses neither argument, so this keeps its build free of unused-parameter
    // warnings.
    juce::ignoreUnused (numSamples, scratch);
}

template class HatVoiceB<HatMode::Closed>;
// Both modes are instantiated here, so closed and open hats link against the definitions in this
// file.
template class HatVoiceB<HatMode::Open>;
} // namespace vamba::dsp
