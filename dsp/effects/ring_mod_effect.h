#pragma once

#include "dsp/effects/voice_effect.h"
#include "dsp/kit/delay/delay_line.h"
#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/effects/ring_mod_params.h"

namespace vamba::dsp
{
/** Diode ring modulator for the metallic voices: the voice multiplied by a low sine carrier
    through four diodes, softly saturated, delayed a few milliseconds, high-passed, and mixed
    with the dry voice at equal power.

    The knob runs from dry to an equal-power half-and-half mix: with m = ringmod / 2 the dry gain
    is cos (m pi/2) and the wet gain sin (m pi/2), both 0.7071068 at the top. At a knob of 0 the
    block passes untouched and the carrier, delay and filter are cleared, so the next hit starts
    the carrier from phase zero. */
class RingModEffect final : public VoiceEffect
{
public:
    explicit RingModEffect (RingModParams& ringModParams);
    ~RingModEffect() override;

    std::string_view getName() const override { return "Ring Mod."; }
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;
    void reset() override;
    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    void updateParametersInactive() override;
    MainParams getParams() const override;
    TweakGroups getTweakParams() const override;

    /** One diode of the ring: off below 0.36, a square law up to 0.45, then linear; the curves
        meet with equal value and slope at 0.45. */
    static float diode (float u) noexcept;

    /** Gain of the modulated path for a knob value x: sin (x/2 pi/2). */
    static float wetGain (float ringmod) noexcept;
    /** Gain of the dry voice for a knob value x: sin ((1 - x/2) pi/2). */
    static float dryGain (float ringmod) noexcept;

    /** Longest delay the line holds, in samples (10 ms up to 102.4 kHz). */
    static constexpr int maxDelaySamples = 1024;

private:
    void modulate (float* data, int numSamples) noexcept;

    RingModParams& params;

    chowdsp::SmoothedBufferValue<float> wet_smoother;
    chowdsp::SmoothedBufferValue<float> dry_smoother;

    // Coupled-form sine carrier: x += eps y; y -= eps x (with the new x). Two multiplies per
    // sample instead of a sin, and a rate change keeps the phase.
    float osc_x = -1.0f;
    float osc_y = 0.0f;
    float osc_step = 0.0f;
    float osc_rate = 0.0f;
    float osc_sample_rate = 48000.0f;

    chowdsp::DelayLine<float, chowdsp::DelayLineInterpolationTypes::Linear, float> delay_line { maxDelaySamples };
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass, 1> low_cut_filter;

    float sample_rate = 48000.0f;
    bool state_dirty = false;
};
} // namespace vamba::dsp
