#pragma once

#include "dsp/effects/voice_effect.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/effects/transient_params.h"

namespace vamba::dsp
{
/** Lifts the attack of a hit and pulls down its body.

    A fast and a slow peak follower (attack T and 10 T, shared release 50 T, with
    T = 15^(1 - speed) ms) run on |x|; their difference gives the control
        t = 2.5 (env_fast - (1 + pump) env_slow),
    soft-limited into -1..1 and applied as
        y = x (1 + trans t / sqrt (1 + t^2)),
    so the gain stays between 1 - trans and 1 + trans. Works on channel 0 only.

    Built in place by its chain from the voice's parameter set; both smoothers start at 0 and are
    fed each block with the knob values (they are not bound to the parameters). */
class TransientShaperEffect final : public VoiceEffect
{
public:
    explicit TransientShaperEffect (TransientParams& transientParams) : params (transientParams) {}
    ~TransientShaperEffect() override;

    std::string_view getName() const override { return "Transient Shaper"; }

    /** Two scratch buffers per block: the two smoothers' values. */
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;

    /** Followers back to 0; the smoothers stop where they are. */
    void reset() override;

    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;

    /** Smoothers jump to the knobs; the followers keep their values until the next reset. */
    void updateParametersInactive() override;

    TweakGroups getTweakParams() const override;

private:
    using Smoother = chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Linear>;

    TransientParams& params;
    Smoother trans_smoother;
    Smoother pump_smoother;
    float sample_rate = 48000.0f;
    float env_fast = 0.0f;
    float env_slow = 0.0f;
};
} // namespace vamba::dsp
