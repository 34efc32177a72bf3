#include "dsp/effects/filter_effect.h"

#include "dsp/effects/scratch_sizes.h"

namespace vamba::dsp
{
FilterEffect::FilterEffect (FilterParams& filterParams) : params (filterParams)
{
    lpf_smoother.setParameterHandle (params.lpf_freq_hz.get());
    hpf_smoother.setParameterHandle (params.hpf_freq_hz.get());
    resonance_smoother.setParameterHandle (params.resonance.get());

    // The resonance knob (0 to 1) becomes the Q factor: 0.5 at the bottom, 1/sqrt2 in the middle, 2.5 at the top.
    resonance_smoother.mappingFunction = [&range = params.q_range] (float resonance) { return range.convertFrom0to1 (resonance); };

    reset();
}

FilterEffect::~FilterEffect() = default;

size_t FilterEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    lpf_filter.prepare (sampleRate);
    hpf_filter.prepare (sampleRate);

    // Buffers come from the scratch arena each block.
    lpf_smoother.prepare (sampleRate, maxBlockSize, false);
    hpf_smoother.prepare (sampleRate, maxBlockSize, false);
    resonance_smoother.prepare (sampleRate, maxBlockSize, false);

    reset();

    // Resonance, hi-cut and lo-cut values, plus one dry copy while a stage fades in or out.
    return scratch_bytes_for_buffers (4, maxBlockSize);
}

void FilterEffect::reset()
{
    lpf_filter.reset();
    hpf_filter.reset();

    lpf_smoother.reset();
    hpf_smoother.reset();
    resonance_smoother.reset();

    // A stage at its end stop starts switched out, without a fade.
    lpf_bypass.reset (lpf_smoother.getCurrentValue() != FilterParams::maxFreqHz);
    hpf_bypass.reset (hpf_smoother.getCurrentValue() != FilterParams::minFreqHz);
}

void FilterEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    if (numSamples <= 0 || block.getNumChannels() <= 0)
        return;

    const auto entry = scratch.create_frame();

    // Without room in the arena a smoother still glides; the stage then sets its coefficients once.
    auto* qs = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    resonance_smoother.process (numSamples, qs);

    auto* lowpassCutoffs = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    lpf_smoother.process (numSamples, lowpassCutoffs);

    const auto lowpassOn = lpf_smoother.getCurrentValue() != FilterParams::maxFreqHz;
    if (lowpassOn && lpf_bypass.isOn() && hpf_bypass.isOn() && ! lpf_smoother.isSmoothing() && ! resonance_smoother.isSmoothing())
    {
        // Both stages in and staying in at fixed settings: they run in one pass, so the two
        // stages' chains overlap where one stage after the other would wait on each in turn.
        auto* highpassCutoffs = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
        hpf_smoother.process (numSamples, highpassCutoffs);
        if (hpf_smoother.getCurrentValue() != FilterParams::minFreqHz && ! hpf_smoother.isSmoothing())
        {
            processBothStages (block);
            return;
        }
        // The lo-cut glides or switches out: stage by stage below, from the glide already taken.
        processStage (lpf_filter, lpf_bypass, true, lpf_smoother, lowpassCutoffs, qs, block, scratch);
        processStage (hpf_filter, hpf_bypass, hpf_smoother.getCurrentValue() != FilterParams::minFreqHz, hpf_smoother, highpassCutoffs, qs, block, scratch);
        return;
    }

    {
        // The hi-cut's dry copies are given back before the lo-cut runs.
        const auto hiCutFrame = scratch.create_frame();
        const auto isOn = lpf_smoother.getCurrentValue() != FilterParams::maxFreqHz;
        processStage (lpf_filter, lpf_bypass, isOn, lpf_smoother, lowpassCutoffs, qs, block, scratch);
    }

    auto* highpassCutoffs = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    hpf_smoother.process (numSamples, highpassCutoffs);

    const auto isOn = hpf_smoother.getCurrentValue() != FilterParams::minFreqHz;
    processStage (hpf_filter, hpf_bypass, isOn, hpf_smoother, highpassCutoffs, qs, block, scratch);
}

void FilterEffect::processBothStages (const chowdsp::BufferView<float>& block) noexcept
{
    lpf_filter.setCutoffAndQ (lpf_smoother.getCurrentValue(), resonance_smoother.getCurrentValue());
    hpf_filter.setCutoffAndQ (hpf_smoother.getCurrentValue(), resonance_smoother.getCurrentValue());
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto lowpass = lpf_filter.loadCores (ch);
        auto highpass = hpf_filter.loadCores (ch);
        auto* data = block.getWritePointer (ch);
        for (int n = 0; n < block.getNumSamples(); ++n)
            data[n] = HighpassStage::processSample (highpass, LowpassStage::processSample (lowpass, data[n]));
        lpf_filter.storeCores (ch, lowpass);
        hpf_filter.storeCores (ch, highpass);
    }
}

template <typename Stage>
void FilterEffect::processStage (Stage& stage,
                                 chowdsp::BypassProcessor& bypass,
                                 bool isOn,
                                 const FreqSmoother& cutoffSmoother,
                                 const float* cutoffs,
                                 const float* qs,
                                 const chowdsp::BufferView<float>& block,
                                 ScratchArena& scratch) noexcept
{
    if (! bypass.processBlockIn (block, isOn, scratch))
        return;

    const auto isMoving = cutoffSmoother.isSmoothing() || resonance_smoother.isSmoothing();
    if (isMoving && cutoffs != nullptr && qs != nullptr)
    {
        // A gliding knob: the coefficients follow it sample by sample (one tan each).
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto* data = block.getWritePointer (ch);
            for (int n = 0; n < block.getNumSamples(); ++n)
            {
                stage.setCutoffAndQ (cutoffs[n], qs[n]);
                data[n] = stage.processSample (ch, data[n]);
            }
        }
    }
    else
    {
        stage.setCutoffAndQ (cutoffSmoother.getCurrentValue(), resonance_smoother.getCurrentValue());
        stage.processBlock (block);
    }

    bypass.processBlockOut (block, isOn);
}

VoiceEffect::TweakGroups FilterEffect::getTweakParams() const
{
    TweakGroups groups;
    groups.push_back ({ "Filter", { params.hpf_freq_hz.get(), params.lpf_freq_hz.get(), params.resonance.get() } });
    return groups;
}
} // namespace vamba::dsp
