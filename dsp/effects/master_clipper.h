#pragma once

#include "dsp/effects/voice_effect.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/master_effects_params.h"
#include "framework/parameter_changes.h"

#include <array>
#include <cstdint>

namespace vamba::dsp
{
/** The last stage of every output: a gain, then a soft clipper that approaches the ceiling c,

        f(u) = u / sqrt (1 + k u^2),   k = 1 / c^2,

    evaluated at two points between samples (a quarter sample either side of the previous one) for
    less aliasing, between a pre-filter y = a x - b y[-1] and the same post-filter
    (a = 4 - 2 sqrt2, b = 3 - 2 sqrt2), and finally a hard limit at +-c.

    Below clipping the interpolating clipper is 0.125 + 0.75 z^-1 + 0.125 z^-2 and the whole path is
    the first-order allpass (b + z^-1) / (1 + b z^-1): a flat magnitude response. Up to two channels,
    each with its own state; all outputs share one parameter set. */
class MasterClipper final : public VoiceEffect
{
public:
    explicit MasterClipper (MasterClipperParams& clipperParams);
    ~MasterClipper() override;

    std::string_view getName() const override { return "Master Clipper"; }

    /** Two buffers per sample at once: the curve factor and the ceiling. */
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;
    void reset() override;
    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;

    /** A block of silence that its owner does not run on a cleared clipper: silence stays
        silence, so only the gain and ceiling glides move on, as they would have. */
    void skip_silence (int numSamples) noexcept;

    static constexpr float filterA = 1.1715729f; // 4 - 2 sqrt2
    static constexpr float filterB = 0.17157286f; // 3 - 2 sqrt2

private:
    /** p0, p1: the two inputs before the current one; pre, post: the filters' last outputs. */
    struct ChannelState
    {
        float p0 = 0.0f, p1 = 0.0f, pre = 0.0f, post = 0.0f;
    };

    void applyGain (const chowdsp::BufferView<float>& block, ScratchArena& scratch) noexcept;
    static void softClip (float* data, int numSamples, const float* curve, ChannelState& state) noexcept;

    MasterClipperParams& params;

    std::array<ChannelState, 2> state {};

    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Linear> gain_smoother;
    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Linear> ceiling_smoother;
    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative> curve_smoother;
    /** Whether a knob moved since the last skipped block followed them. */
    chowdsp::ParameterChangeWatch knob_changes;
};
} // namespace vamba::dsp
