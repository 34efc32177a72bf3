#pragma once

#include <array>
#include <cstdint>

#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/kit/sources/lcg_noise.h"
#include "dsp/params/crash_params.h"
#include "dsp/voices/drum_voice.h"

namespace vamba::dsp
{
/** The crash's shimmer: a short feedback comb whose loop saturates, read with third-order
    Lagrange interpolation so its delay (and pitch) can sit between samples.

        y[k] = lagrange (L, P),  s = x[k] + g[k] y[k],  L[w] = s / sqrt (1 + s^2)

    The line is one 128-sample circle stored twice, so the four taps from any read position
    (at most 127 + 3) never wrap; the delay is held to 1..127 samples. Writing walks backwards
    and the read position walks with it, d samples behind. The saturation keeps every stored
    value strictly inside -1..1, so even a feedback of 0.995 cannot run away. */
class CrashComb
{
public:
    static constexpr int circleLength = 128;
    static constexpr float maxDelaySamples = 127.0f;

    /** Delay in samples for a comb frequency: fs / f, held to 1..127. */
    static float delayFor (float combFrequency, float sampleRate) noexcept;

    /** Line and write index back to zero. */
    void reset() noexcept;

    /** Line to zero; the write index stays. */
    void clearLine() noexcept { line.fill (0.0f); }

    /** Runs `numSamples` through the comb in place: `data` holds the excitation on entry and the
        comb's delayed output on return; `feedback` one gain per sample. */
    void process (float* data, const float* feedback, int numSamples, float delaySamples) noexcept;

    const std::array<float, 2 * circleLength>& getLine() const noexcept { return line; }

private:
    std::array<float, 2 * circleLength> line {};
    int writeIndex = 0;
};

/** The crash's darkening: a resonant low-pass whose cutoff follows the envelope, set afresh at
    the start of every 32-sample stretch, so the coefficients cost one tan per 32 samples while the
    hit's top end still closes smoothly as it decays. */
struct CrashSweepLowpass
{
    static constexpr int subBlockLength = 32;

    /** Filters `data` in place; stretch k takes the cutoff `range` gives min (env^4, 1), env
        being `envelope` at the stretch's first sample. */
    void process (float* data, const float* envelope, int numSamples, const juce::NormalisableRange<float>& range) noexcept;

    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Lowpass, 1> filter;
};

/** The crash cymbal: Gaussian noise with its negative half scaled excites the saturating comb;
    its output is high-passed (resonant), low-passed by the envelope sweep, shaped by the pulse
    envelope to the fourth power, soft clipped and high-passed at 550 Hz. The cymbal chain follows.
    It plays at the host rate; the pulse width comes from its own control. */
class CrashVoice : public DrumVoice
{
public:
    static constexpr std::uint32_t noiseSeed = 336860180u;
    static constexpr float outputHighpassHz = 550.0f;
    static constexpr float clipPreGain = 5.0f;
    static constexpr float clipPostGain = 0.65f;

    CrashVoice (CrashParams& crashParams, ConstructionArena* constructionArena);

    std::string_view getName() const override { return "crash"; }
    VoiceParameters getVoiceParameters() const override;
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;

    size_t prepare (double sampleRate, int maxBlockSize) override;
    void resetVoice() override;
    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    void updateParametersInactive (int numSamples, ScratchArena scratch) override;

    /** Comb feedback for "crash_resonance" v: 0.1 + 0.895 v (0.1 to 0.995). */
    static float feedbackFor (float resonance) noexcept { return 0.1f + 0.895f * resonance; }

    const CrashComb& getComb() const noexcept { return comb; }
    const chowdsp::SmoothedBufferValue<float>& getFeedbackSmoother() const noexcept { return feedback; }
    float getEnvelope() const noexcept { return envelope; }

private:
    void setPulseWidth() noexcept;
    void followPulses (float* data, int numSamples) noexcept;

    CrashParams& params;
    chowdsp::SmoothedBufferValue<float> feedback;
    LcgNoise noise { noiseSeed };
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass, 1> noiseHighpass, outputHighpass;
    CrashSweepLowpass sweep;
    CrashComb comb;
    float envelope = 0.0f;
    float fs = 48000.0f;
};
} // namespace vamba::dsp
