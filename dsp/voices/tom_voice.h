#pragma once

#include "dsp/effects/tonal_effects_chain.h"
#include "dsp/kit/filters/high_shelf_filter.h"
#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/tom_params.h"
#include "dsp/voices/drum_voice.h"
#include "dsp/voices/tom_noise.h"
#include "dsp/voices/tom_pulse_shaper.h"
#include "dsp/voices/tom_resonant_filter.h"

namespace vamba::dsp
{
/** The two toms, one model: the trigger pulse, scaled by the pulse gain, is shaped by a diode
    circuit, smoothed by a low-pass and rung through a saturating resonant filter tuned to the
    tom's pitch; pink rumble that follows the pulse's envelope is added; a high shelf makes up the
    top end; last the signal is multiplied by 4 into a cubic soft clipper, so the dry voice never
    leaves [-1, 1]. The pitch sits between the calibration bounds pitch low and pitch high and may
    snap to a semitone; a loud hit starts higher and glides down to it (the filter's saturation).
    Everything that tells tom low from tom high lives in the parameter sets. */
template <TomsMode mode>
class TomVoice final : public DrumVoice
{
public:
    using Params = TomParams<mode>;

    /** Builds the voice on `params`, with its effect chain placed in `arena`. */
    TomVoice (Params& params, ConstructionArena* arena);
    ~TomVoice() override;

    std::string_view getName() const override;
    void clearState() override;
    /** Pitch position, sustain, length, rumble amount, pulse cutoff. */
    VoiceParameters getVoiceParameters() const override;
    /** "pitch", "rumble", "pulse", "makeup". */
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;
    size_t prepare (double sampleRate, int maxBlockSize) override;
    void resetVoice() override;
    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    void updateParametersInactive (int numSamples, ScratchArena scratch) override;

    /** The block's pitch in Hz from the modulated pitch position, pitch low and pitch high, snapped
        to the nearest equal-tempered semitone while `pitchSnap` is set. */
    float currentPitch() const noexcept;

    /** f moved to the nearest equal-tempered semitone (in double; halves to the even note). */
    static float snapToSemitone (float frequency) noexcept;

    /** Fixed gain into the output clipper: dry levels of 0.375 and above come out as +-1. */
    static constexpr float outputGain = 4.0f;

    /** The last step of the voice, in place: x4 into the cubic soft clipper, so nothing leaves [-1, 1]. */
    void applyOutputStage (const chowdsp::BufferView<float>& block) noexcept;

private:
    void clearModelState() noexcept;
    void setRumbleSettings() noexcept;
    void processMakeup (const chowdsp::BufferView<float>& block, ScratchArena& scratch) noexcept;

    Params& params;
    TomsPulseShaper pulseShaper;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Lowpass, 1> pulseLowpass;
    TomsNoise rumble;
    TomsResonantFilter resonantFilter;
    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative> makeupCutoff;
    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative> makeupGain;
    chowdsp::HighShelfFilter makeupShelf;
    float fs = 48000.0f;
};

using TomLowVoice = TomVoice<TomsMode::Low>;
using TomHighVoice = TomVoice<TomsMode::High>;

extern template class TomVoice<TomsMode::Low>;
extern template class TomVoice<TomsMode::High>;
} // namespace vamba::dsp
