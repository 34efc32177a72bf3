#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/effects/snare_clap_effects_chain.h"
#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/params/snare_a_params.h"
#include "dsp/voices/repitched_drum_voice.h"
#include "dsp/voices/snare_noise.h"

namespace vamba::dsp
{
/** A sine oscillator in coupled form (the "magic circle"): y = x2, x1 += e x2, x2 -= e x1 with
    e = 2 sin (pi f / fs). Two multiplies per sample and a frequency change costs one sine, so the
    pitch can sweep per sample; from (x1, x2) = (-1, 0) it starts at phase 0 with an amplitude
    close to 1. */
struct SnareModeOscillator
{
    float x1 = 0.0f, x2 = 0.0f, e = 0.0f, frequency = 0.0f, sampleRate = 44100.0f;

    void restart() noexcept
    {
        x1 = -1.0f;
        x2 = 0.0f;
    }

    void setFrequency (float newFrequency) noexcept
    {
        frequency = newFrequency;
        e = 2.0f * std::sin (3.1415927f * newFrequency / sampleRate);
    }

    /** The output before this sample's update, then the update. */
    float step() noexcept
    {
        const auto y = x2;
        x1 += e * x2;
        x2 -= e * x1;
        return y;
    }
};

/** Snare a's high modes: two rising sawtooths (JUCE oscillators, which glide 50 ms to a new
    frequency) gated by a fast envelope raised to the eighth power, so only the hit's first
    moments ring; an asinh rounds them and a gain in dB sets their share. */
class SnareExtraModes
{
public:
    float freq1 = 185.0f; ///< Hz
    float freq2 = 335.0f; ///< Hz
    float decay = 25.0f;  ///< envelope release, ms
    float level = 0.0f;   ///< dB

    /** Prepares both oscillators (phase 0, a glide from their last target to 186 and 335 Hz
        starts) and returns the scratch bytes of a block: one buffer of `maxBlockSize` raised to
        a multiple of four. */
    size_t prepare (double sampleRate, int maxBlockSize);

    /** Phase 0, no glide, envelope 0. */
    void reset() noexcept;

    /** Writes the high modes of `numSamples` into `out` (cleared by the caller). */
    void process (const float* pulses, float* out, int numSamples) noexcept;

private:
    juce::dsp::Oscillator<float> osc1, osc2;
    float envelope = 0.0f;
    float sampleRate = 0.0f;
};

/** The modal snare ("snare a"), played through the repitch frame: a swept pair of sine modes for
    the drum's body, two short sawtooth modes for its knock, and the snare wires' noise, summed,
    high-passed at 80 Hz and soft clipped.

    The body sits between 150 Hz (size 1) and the range frequency (size 0), its overtone at a fixed
    ratio above; each hit lifts both by 1 + depth x pitch envelope, which falls back with 2.5 times
    its rise time, the drop that makes a snare sound struck. The oscillators run free between hits,
    so every hit starts at a different phase. The tuning is never snapped to semitones. */
class SnareVoiceA : public RepitchedDrumVoice<150>
{
public:
    /** The body's frequency at the largest size. */
    static constexpr float modeBase = 150.0f;
    static constexpr float softClipGain = 2.5f;

    SnareVoiceA (SnareAParams& snareParams, ConstructionArena* constructionArena);

    std::string_view getName() const override { return "snare a"; }
    VoiceParameters getVoiceParameters() const override;
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;

    void updateParametersInactive (int numSamples, ScratchArena scratch) override;
    void processVoiceRepitched (const chowdsp::BufferView<float>& internalBlock) override;
    void prepareRepitched (const juce::dsp::ProcessSpec& spec) override;
    void resetRepitched() override;

    const SnareModeOscillator& getBodyMode() const noexcept { return mode1; }
    const SnareModeOscillator& getOvertoneMode() const noexcept { return mode2; }
    float getPitchEnvelope() const noexcept { return pitchEnv; }

private:
    void loadNoiseSettings() noexcept;
    void loadModeSettings() noexcept;
    void renderLowModes (const float* pulses, float* out, int numSamples) noexcept;

    SnareAParams& params;
    SnareNoise noise;
    float modeRange = 250.0f;
    float modeRatio = 1.95f;
    float pitchDepth = 13.0f;
    float pitchTime = 4.0f;
    float size = 0.5f;
    float ring = 100.0f;
    float ampEnv = 0.0f;
    float pitchEnv = 0.0f;
    SnareModeOscillator mode1, mode2;
    float modeRate = 0.0f;
    SnareExtraModes extraModes;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass, 1> outputHighpass;
};
} // namespace vamba::dsp
