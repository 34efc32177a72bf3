#pragma once

#include "dsp/effects/voice_effect.h"
#include "dsp/kit/filters/nth_order_filter.h"
#include "dsp/kit/maths/bypass_processor.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/effects/filter_params.h"

namespace vamba::dsp
{
/** Fourth-order hi-cut (low-pass) followed by a fourth-order lo-cut (high-pass), one resonance
    for both. Closes every voice chain and heads the master chain, so it takes one or two channels.

    Each stage is a pair of state-variable sections: the first one resonant (Q = q x 1.306563 x sqrt2),
    the second fixed at 0.5411961, so q = 1/sqrt2 is the flat Butterworth response. A stage whose
    cut-off sits exactly at its end stop (hi-cut 20 kHz, lo-cut 20 Hz) is switched out with a
    one-block cross-fade, so with both knobs open the block passes bit for bit. */
class FilterEffect final : public VoiceEffect
{
public:
    explicit FilterEffect (FilterParams& filterParams);
    ~FilterEffect() override;

    std::string_view getName() const override { return "Master Filter"; }

    /** Three smoother buffers and a dry copy for a cross-fade, per sample of a mono block. */
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;
    void reset() override;
    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;

    /** An idle voice keeps its filter cleared and at the knob positions, so the next hit starts
        from rest without a glide. */
    void updateParametersInactive() override { reset(); }

    TweakGroups getTweakParams() const override;

private:
    using LowpassStage = chowdsp::NthOrderFilter<float, 4, chowdsp::StateVariableFilterType::Lowpass, 2>;
    using HighpassStage = chowdsp::NthOrderFilter<float, 4, chowdsp::StateVariableFilterType::Highpass, 2>;
    using FreqSmoother = chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    /** Runs one stage over the block: switched out, static coefficients or per-sample glide,
        with a cross-fade when it switches in or out. */
    template <typename Stage>
    void processStage (Stage& stage,
                       chowdsp::BypassProcessor& bypass,
                       bool isOn,
                       const FreqSmoother& cutoffSmoother,
                       const float* cutoffs,
                       const float* qs,
                       const chowdsp::BufferView<float>& block,
                       ScratchArena& scratch) noexcept;

    /** Both stages at their current settings, sample by sample in one pass; no fade. */
    void processBothStages (const chowdsp::BufferView<float>& block) noexcept;

    FilterParams& params;

    LowpassStage lpf_filter;
    HighpassStage hpf_filter;

    FreqSmoother lpf_smoother, hpf_smoother, resonance_smoother;

    // On while a stage's cut-off is away from its end stop; also remembers the last block's state.
    chowdsp::BypassProcessor lpf_bypass, hpf_bypass;
};
} // namespace vamba::dsp
