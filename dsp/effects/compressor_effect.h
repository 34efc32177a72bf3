#pragma once

#include "dsp/effects/voice_effect.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/effects/compressor_params.h"

#include <utility>

namespace vamba::dsp
{
/** Feed-forward compressor on an exponential (diode-like) detector.

    The detector sees the signed sample through d = c exp (k x), with k = sqrt 5 and
    c = 2 exp (-sqrt 5), so a full-scale positive peak gives 2 and silence settles at c; negative
    half-waves read smaller, as a diode's would. An attack/release follower smooths d into a level,
    and a soft knee turns it into a gain:
        p = (2 level / T)^(1/R - 1),  gain = 2 q / (q + 100000),  q = 100000 p
    exactly 1 where 2 level = T, falling with ratio R above it and rising toward 2 below.
    The threshold is T = -36 dB x amount; make-up M = (1/T)^(1 - 1/R) restores what the threshold
    took. Detection and gain act on channel 0, the make-up on every channel.

    The detector's exponential and the knee's power run four samples at a time through the
    polynomial 2^x and log2 of precise_exp_log.h, within a few float roundings of the library's. */
class CompressorEffect final : public VoiceEffect
{
public:
    explicit CompressorEffect (CompressorParams& compressorParams);
    ~CompressorEffect() override;

    std::string_view getName() const override { return "Compressor"; }

    /** Four scratch buffers per block: threshold, ratio, follower level and make-up. */
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;

    /** Follower back at its resting level; the make-up stops where it is (it has no parameter to
        jump to). */
    void reset() override;

    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;

    /** Threshold, ratio and make-up jump to the knobs; the follower is left alone. */
    void updateParametersInactive() override;

    MainParams getParams() const override;
    TweakGroups getTweakParams() const override;

    /** Release of the follower for a given attack: three times slower, but held within 10..60 ms
        so short settings do not pump and long ones still recover between hits. */
    static float release_time_ms (float speedMs) noexcept;

private:
    using Coefficients = std::pair<float, float>; // (coefficient, 1 - coefficient)
    using MultiplicativeSmoother = chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative>;
    using LinearSmoother = chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Linear>;

    static float makeup_gain (float threshold, float ratio) noexcept;

    /** The follower's level after silence (the detector reads c at x = 0), where a cleared
        follower rests. At 0 instead, a level silence never leaves, every hit after an idle spell
        would take the knee's full upward gain of 2 on top of the make-up (at full amount and
        ratio 20 that lifts a hit's onset by some 40 dB). */
    float silent_level() const noexcept;

    float detector_k = 1.4142135f;
    float detector_c = 0.4862335f;
    Coefficients attack_coefficients { 0.0f, 1.0f };
    Coefficients release_coefficients { 0.0f, 1.0f };
    float envelope = 0.0f;
    float sample_rate = 48000.0f;
    CompressorParams& params;
    MultiplicativeSmoother threshold_smoother;
    MultiplicativeSmoother ratio_smoother;
    LinearSmoother makeup_smoother;
};
} // namespace vamba::dsp
