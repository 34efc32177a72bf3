#pragma once

#include "dsp/effects/snare_clap_effects_chain.h"
#include "dsp/kit/filters/high_shelf_filter.h"
#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/params/snare_b_params.h"
#include "dsp/voices/bridged_t_resonator.h"
#include "dsp/voices/repitched_drum_voice.h"
#include "dsp/voices/snare_noise.h"

namespace vamba::dsp
{
/** The analog-style snare ("snare b"), played through the repitch frame. Three sources on one
    signal:
    - the body: a bridged-T resonator driven by the enveloped trigger pulse plus a feedback of its
      own asinh-rounded output through a -40 dB high shelf (so only the lows feed back and ring
      longer); each hit dips its tuning by 1 + scale x pitch envelope, which recovers within a
      millisecond or two, the thwack of the stick;
    - the overtone: the same circuit 2.8355 times higher, without feedback, soft clipped;
    - the wires: the snare noise generator, high-passed by the noise low cut.
    The sum passes the tone low cut; at the host rate a soft clip finishes the voice.

        out = softclip2 (lowcut_tone (lowcut_noise (0.5 noise) + 2 asinh (body) + softclip1 (overtone)))

    The body's frequency snaps to the nearest semitone while the voice's pitch-snap flag is set.
    The trigger is a SnareTrigger, whose pulse is as wide as "snare_b_pulse_width". */
class SnareVoiceB : public RepitchedDrumVoice<150>
{
public:
    /** The body resonator is re-tuned at the first sample of every run of this many samples. */
    static constexpr int retuneInterval = 16;
    /** The overtone's tuning relative to the body: 1.07 x 2.65. */
    static constexpr float overtoneDetune = 1.07f;
    static constexpr float overtoneSpread = 2.65f;

    SnareVoiceB (SnareBParams& snareParams, ConstructionArena* constructionArena);

    std::string_view getName() const override { return "snare b"; }
    VoiceParameters getVoiceParameters() const override;
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;

    void updateParametersInactive (int numSamples, ScratchArena scratch) override;
    void processVoiceRepitched (const chowdsp::BufferView<float>& internalBlock) override;
    void processAfterRepitch (const chowdsp::BufferView<float>& block) override;
    void prepareRepitched (const juce::dsp::ProcessSpec& spec) override;
    void resetRepitched() override;

    /** The equal-tempered frequency nearest to `frequency` (A4 = 440 Hz), in double precision;
        a hair of 1.5e-8 semitones settles frequencies that fall exactly between two notes. */
    static double snapToSemitone (double frequency) noexcept;

    /** asinh (u) with the logarithm taken from the float's exponent and a cubic on its mantissa
        (within about 0.002 of the exact value); 0 gives 0. */
    static float fastAsinh (float u) noexcept;

    /** The body control (0..1) as the feedback gain, 0.001 x 500^(0.95 x), x = 0.5 body + 0.5. */
    static float bodyFeedbackGain (float body) noexcept;
    /** The body control as the resonator's shunt resistance, 250 x 10^x ohms. */
    static float bodyResistance (float body) noexcept;

    const SnareResonatorWDF& getBodyResonator() const noexcept { return bodyResonator; }
    /** The body frequency the last internal block was tuned to, before the pitch dip. */
    float getBodyFrequency() const noexcept { return bodyFrequency; }

private:
    void loadNoiseSettings() noexcept;

    SnareBParams& params;
    SnareNoise noise;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass, 1> noiseLowCut;
    SnareResonatorWDF bodyResonator;
    SnareResonatorWDF overtoneResonator;
    chowdsp::HighShelfFilter toneDamp;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass, 1> toneLowCut;
    float pitchEnvelope = 0.0f;
    float pulseEnvelope = 0.0f;
    float feedbackSample = 0.0f;
    float modelRate = 0.0f;
    float bodyFrequency = 0.0f;
};
} // namespace vamba::dsp
