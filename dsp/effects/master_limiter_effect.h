#pragma once

#include "dsp/effects/voice_effect.h"
#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/master_effects_params.h"
#include "framework/parameter_changes.h"

#include <cstdint>

namespace vamba::dsp
{
/** Levels a mixed output: a drive gain, then one gain for all channels from a high-passed mono sum,
    followed with an instant attack and an adjustable release, and reduced 2:1 above 0 dBFS with a
    soft knee of K dB:

        e <= -K/2 dB:   gain 1
        e >= +K/2 dB:   gain = 2^(-0.5 log2 e)          (1 / sqrt e: half the level in dB)
        otherwise:      gain dB = -(L + K/2)^2 / (4 K),  L = level of e in dB

    The master chain and every output-bus chain hold one each, all reading the same parameters. */
class MasterLimiterEffect final : public VoiceEffect
{
public:
    explicit MasterLimiterEffect (MasterLimiterParams& limiterParams);
    ~MasterLimiterEffect() override;

    std::string_view getName() const override { return "Master Limiter"; }

    /** Two buffers per sample at once: the side chain and the gain. */
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;
    void reset() override;
    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;

    /** The gain computer on its own: the gain for a follower value `envelope` with a knee of `kneeDb`.
        Four lanes at a time in the block; this scalar form runs the same constants. */
    static float gain_for_envelope (float envelope, float kneeDb) noexcept;

    /** The follower has fallen far below the lowest knee edge (-12 dB at the widest knee): any
        follower value down there gives a gain of 1, so clearing it changes nothing audible. */
    bool is_at_rest() const noexcept { return envelope <= rest_envelope; }

    /** A block of silence that its owner does not run: silence in gives silence out whatever the
        gain, so only the drive and detector glides move on, as they would have. */
    void skip_silence (int numSamples) noexcept;

    static constexpr float rest_envelope = 1.0e-4f;

private:
    void applyDrive (const chowdsp::BufferView<float>& block, ScratchArena& scratch) noexcept;
    /** The detector: side chain high-pass, then the follower; `side` ends up holding the levels. */
    void detectLevels (float* side, int numSamples, ScratchArena& scratch) noexcept;
    /** The follower over `side`, each sample through `filter` first. */
    template <typename Filter>
    void followEnvelope (float* side, int numSamples, Filter&& filter) noexcept;
    static void computeGains (const float* envelopes, float* gains, int numSamples, float kneeDb) noexcept;

    MasterLimiterParams& params;

    float sample_rate = 48000.0f;
    float envelope = 0.0f;

    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Linear> drive_smoother;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass, 1> sidechain_hpf;
    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative> hpf_smoother;
    /** Whether a knob moved since the last skipped block followed them. */
    chowdsp::ParameterChangeWatch knob_changes;
};
} // namespace vamba::dsp
