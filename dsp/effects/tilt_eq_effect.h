#pragma once

#include "dsp/effects/voice_effect.h"
#include "dsp/kit/filters/first_order_filters.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/effects/tilt_eq_params.h"

namespace vamba::dsp
{
/** Tilts a voice's spectrum around a pivot with one first-order shelf: -t G dB at the lowest
    frequencies, +t G dB at the highest, where t is the tilt knob (-1 to 1) and G the tilt range.
    At tilt 0 (or range 0) both gains are exactly 1 and the shelf is a plain unity gain.
    Processes channel 0 of the voice's block. */
class TiltEQEffect final : public VoiceEffect
{
public:
    explicit TiltEQEffect (TiltEQParams& tiltParams);
    ~TiltEQEffect() override;

    std::string_view getName() const override { return "Tilt EQ"; }

    /** Two buffers per sample: the low and the high gain. */
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;
    void reset() override;
    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;

    /** An idle voice starts its next hit from rest, at the knob's gains without a glide. */
    void updateParametersInactive() override;

    MainParams getParams() const override;
    TweakGroups getTweakParams() const override;

private:
    using GainSmoother = chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    TiltEQParams& params;

    GainSmoother low_gain_smoother, high_gain_smoother;
    chowdsp::FirstOrderShelf shelf;
    float sample_rate = 48000.0f;
};
} // namespace vamba::dsp
