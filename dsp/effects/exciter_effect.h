#pragma once

#include "dsp/effects/voice_effect.h"
#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/effects/exciter_params.h"

#include <cmath>

namespace vamba::dsp
{
/** Adds harmonics: the voice is driven into the algebraic soft curve sat(u) = u / sqrt (1 + u^2)
    and the result cross-faded with the clean signal at equal gain,

        y = x dry + sat (x drive) wet,   drive = 1 + 4 drive_knob,
        dry = min (1, 2 - 2 mix depth),  wet = min (1, 2 mix depth)

    so mix 0.5 at depth 1 keeps both at full level, mix 1 keeps only the saturated signal (bounded
    near +-1). One channel, in place. */
class ExciterEffect final : public VoiceEffect
{
public:
    explicit ExciterEffect (ExciterParams& params);
    ~ExciterEffect() override;

    std::string_view getName() const override { return "Exciter"; }
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;
    void reset() override;
    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    void updateParametersInactive() override;
    MainParams getParams() const override;
    TweakGroups getTweakParams() const override;

    /** Scratch bytes one block of `numSamples` takes: the three smoothers' gain buffers, each
        16-byte aligned. */
    static size_t scratchBytesFor (int numSamples) noexcept;

private:
    /** Peak follower with separate attack and release: e += (|s| - e)(1 - c), c the attack
        coefficient while |s| rises above e, else the release one. */
    struct EnvelopeFollower
    {
        void prepare (float sampleRate) noexcept;
        void reset() noexcept { state = 0.0f; }
        void follow (float sample) noexcept
        {
            const auto level = std::abs (sample);
            state += (level - state) * (level > state ? oneMinusAttack : oneMinusRelease);
        }

        float attack = 0.0f, oneMinusAttack = 1.0f;
        float release = 0.0f, oneMinusRelease = 1.0f;
        float state = 0.0f;
    };

    /** Tone filter and follower over the driven signal, input x drive gain; the block is only read. */
    void runSidePath (const float* input, const float* driveGains, int numSamples) noexcept;

    ExciterParams& params;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass, 1> tone_filter;
    EnvelopeFollower envelope_follower;
    chowdsp::SmoothedBufferValue<float> drive_smoother;
    chowdsp::SmoothedBufferValue<float> dry_smoother;
    chowdsp::SmoothedBufferValue<float> wet_smoother;
};
} // namespace vamba::dsp
