#pragma once

#include "dsp/effects/voice_effect.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/effects/exciter_params.h"

namespace vamba::dsp
{
/** Adds harmonics: the voice is driven into the algebraic soft curve sat(u) = u / sqrt (1 + u^2)
    and the result cross-faded with the clean signal at equal gain,

        y = x dry + sat (x drive) wet,   drive = 1 + 4 drive_knob,
        dry = min (1, 2 - 2 mix depth),  wet = min (1, 2 mix depth)

    so mix 0.5 at depth 1 keeps both at full level, mix 1 keeps only the saturated signal (bounded
    near +-1). One channel, in place. The tone setting is stored with the voice but shapes nothing
    the block carries, so no filter runs for it. */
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
    ExciterParams& params;
    chowdsp::SmoothedBufferValue<float> drive_smoother;
    chowdsp::SmoothedBufferValue<float> dry_smoother;
    chowdsp::SmoothedBufferValue<float> wet_smoother;
};
} // namespace vamba::dsp
