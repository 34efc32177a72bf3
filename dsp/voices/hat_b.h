#pragma once

#include "dsp/kit/filters/butterworth_lowpass4.h"
#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/maths/level_detector.h"
#include "dsp/kit/sources/gaussian_noise.h"
#include "dsp/params/hat_b_params.h"
#include "dsp/voices/attack_fader.h"
#include "dsp/voices/drum_voice.h"
#include "dsp/voices/hat_resonator.h"
#include "dsp/voices/metallic_noise.h"

namespace vamba::dsp
{
/** The metal hats: "hat b" (HatMode::Closed) and the open hat "hat op" (HatMode::Open).

    Both ring the metallic noise through the hat resonator, rectify it, shape it with the
    pulse-driven envelope, high-pass it at the voice's cutoff, clip it softly and high-pass it again
    at 550 Hz; the hat effect chain follows. The open hat also blends Gaussian noise into the metal
    (equal power: metal sqrt (1 - b) + noise sqrt b), restarts its envelope on every hit and takes it
    to the 6th power (the closed hat: the 4th) over a much longer release, fades each hit in over
    its attack time, closes with a fourth-order Butterworth low-pass and takes 0.65 of the level
    into the clipper.

    The open hat reseeds its noise at every preparation, so each preparation gives the same noise;
    a reset lets the sequence run on. */
template <HatMode mode>
class HatVoiceB : public DrumVoice
{
public:
    static constexpr bool isOpen = mode == HatMode::Open;

    HatVoiceB (HatBParams<mode>& voiceParams, ConstructionArena* constructionArena);

    std::string_view getName() const override { return isOpen ? "hat op" : "hat b"; }
    VoiceParameters getVoiceParameters() const override;
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;

    size_t prepare (double sampleRate, int maxBlockSize) override;
    void resetVoice() override;
    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    void updateParametersInactive (int numSamples, ScratchArena scratch) override;

    static constexpr juce::int64 noiseSeed = 0x123456;
    static constexpr float secondHighPassHz = 550.0f;
    /** Level of the open hat into the soft clipper. */
    static constexpr float openGain = 0.65f;

    const AttackFader& getFader() const noexcept { return fader; }
    const GaussianNoise& getNoise() const noexcept { return noise; }

private:
    void setPulseWidth() noexcept;
    /** Open hat: the fade length from the attack, which ends a running fade when it changes. */
    void updateFadeLength() noexcept;

    HatBParams<mode>& params;
    chowdsp::LevelDetector follower;
    HatBMetalNoise metal;
    GaussianNoise noise;
    HatResonatorWDF resonator;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass, 1> highPass1, highPass2;
    chowdsp::ButterworthLowpass4 lowPass;
    AttackFader fader;
    float fs = 48000.0f;
};

extern template class HatVoiceB<HatMode::Closed>;
extern template class HatVoiceB<HatMode::Open>;
} // namespace vamba::dsp
