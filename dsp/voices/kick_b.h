#pragma once

#include "dsp/kit/filters/nth_order_filter.h"
#include "dsp/params/kick_b_params.h"
#include "dsp/voices/bridged_t_resonator.h"
#include "dsp/voices/drum_voice.h"
#include "dsp/voices/kick_pulse_shaper.h"
#include "dsp/voices/kick_tone_filter.h"

namespace vamba::dsp
{
/** The pulse-driven kick ("kick b"): an amplifier with a bridged-T network in its feedback path,
    rung by the kicks' diode-shaped trigger pulse plus a filtered copy of its own output.

    An envelope follower on the pulses bends the pitch: the bridged-T's two capacitors are retuned
    every sample to C = 1 / (w m sqrt (Rfb Rg)), so the resonance sits at fc m with
    m = 1 + scale depth level, a downward sweep from the hit into the body. The output's feedback
    through -(1 + Rd Cf s) / (1 + (Rd + Rf) Cf s) sets how long the body rings. The output is
    doubled, soft-clipped into -1..1, shaped by the kicks' tone low-pass and cleared of sub-sonic
    drift by a 10 Hz high-pass; the kick effect chain follows. */
class KickVoiceB : public DrumVoice
{
public:
    KickVoiceB (KickBParams& params, ConstructionArena* constructionArena);

    std::string_view getName() const override { return KickBParams::name; }
    VoiceParameters getVoiceParameters() const override { return getVoiceParams (params); }
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;

    /** Prepares the circuits; the model takes one envelope buffer of the block's length (rounded
        up to whole groups of four samples) from the scratch arena. */
    size_t prepare (double sampleRate, int maxBlockSize) override;
    void resetVoice() override;
    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    /** Keeps the trigger's pulse width and the tone target current; the glide itself waits. */
    void updateParametersInactive (int numSamples, ScratchArena scratch) override;

    /** First-order feedback filter, a0 = 1: F = b0 y + z, z = b1 y - a1 F. */
    struct FeedbackFilter
    {
        float a1 = 0.0f, b0 = 0.0f, b1 = 0.0f;
        float z = 0.0f;
    };

    /** The feedback filter's coefficients for decay resistance Rd (ohms): the bilinear transform,
        unwarped (K = 2 fs), of -(1 + Rd Cf s) / (1 + (Rd + Rf) Cf s), Rf = 47 kohm, Cf = 33 uF. */
    static FeedbackFilter feedbackCoefficients (float decayResistance, float sampleRate) noexcept;

    /** The circuit's tuning for the voice's frequency parameter: a fit of the analog circuit's
        pitch, fc = (0.000188181 f + 1.14477) f - 0.0578418. */
    static float circuitFrequency (float frequency) noexcept;

    /** The frequency parameter's value as the last rendered block played it (after the snap). */
    float getFrequency() const noexcept { return frequency; }
    const FeedbackFilter& getFeedbackFilter() const noexcept { return feedbackFilter; }
    float getPitchEnvelopeLevel() const noexcept { return pitchEnvelope.level; }
    const KickToneFilter& getToneFilter() const noexcept { return toneFilter; }

private:
    /** Envelope follower of the pulses: instant attack, release set per block. */
    struct PitchEnvelope
    {
        float sampleRate = 48000.0f;
        float attack = 1.0f;
        float level = 0.0f;
    };

    void followPulses (const float* pulses, float* multiplier, int numSamples, float release) noexcept;
    /** The pulse shaper and the resonator, sample by sample, in place. */
    void processResonator (float* data, const float* multiplier, int numSamples, float omega, float rfb, float rg) noexcept;

    KickBParams& params;
    KickPulseShaper pulseShaper;
    KickResonatorWDF resonatorWdf;
    KickToneFilter toneFilter;
    PitchEnvelope pitchEnvelope;
    FeedbackFilter feedbackFilter;
    float lastOutput = 0.0f;
    chowdsp::NthOrderFilter<float, 4, chowdsp::StateVariableFilterType::Highpass> highPass;
    float frequency = 0.0f;
};
} // namespace vamba::dsp
