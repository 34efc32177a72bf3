#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/kit/sources/lcg_noise.h"
#include "dsp/params/ride_params.h"
#include "dsp/voices/attack_fader.h"
#include "dsp/voices/repitched_drum_voice.h"

namespace vamba::dsp
{
/** The ride's bell: a triangle from a differentiated parabola. The parabola z = p |p| - p over a
    phase p in -1..1 is the triangle's integral, so its first difference scaled by fs / 2f is the
    triangle itself, from -1 to 1, with the corners softened the way a bandlimited wave wants. */
struct RideBellOscillator
{
    float previous = 0.0f, phase = -1.0f, increment = 0.0f, scale = 0.0f, frequency = 0.0f, sampleRate = 48000.0f;

    /** Phase -1, and the parabola's memory set to match, so the first sample has no step. */
    void restart() noexcept
    {
        phase = -1.0f;
        previous = phase * std::abs (phase) - phase;
    }

    void setFrequency (float newFrequency) noexcept
    {
        frequency = newFrequency;
        increment = 2.0f * newFrequency / sampleRate;
        scale = newFrequency == 0.0f ? 0.0f : sampleRate / (2.0f * newFrequency);
    }

    float step() noexcept
    {
        const auto z = phase * std::abs (phase) - phase;
        const auto y = (z - previous) * scale;
        previous = z;
        phase += increment;
        if (phase >= 1.0f)
            phase -= 2.0f;
        return y;
    }
};

/** The ride cymbal, played through the repitch frame (up to 2.5 times higher or lower): a bell
    triangle through a high-pass plus differentiated pink noise through a resonant low-pass, shaped
    by the pulse envelope to the fourth power, faded in after each hit and high-passed. Repitch
    scales the whole cymbal's pitch and length together, as a tape would. The cymbal chain follows. */
class RideVoice : public RepitchedDrumVoice<250>
{
public:
    static constexpr std::uint32_t noiseSeed = 1126245189u;
    static constexpr float outputGain = 3.0f;
    /** The envelope's fixed attack, 0.01 ms. */
    static constexpr float attackMs = 0.01f;

    RideVoice (RideParams& rideParams, ConstructionArena* constructionArena);

    std::string_view getName() const override { return "ride"; }
    VoiceParameters getVoiceParameters() const override;
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;

    void processVoiceRepitched (const chowdsp::BufferView<float>& internalBlock) override;
    void prepareRepitched (const juce::dsp::ProcessSpec& spec) override;
    void resetRepitched() override;

    /** Bell gain for a "ride_ring" value: its level range in dB (0 is -100 dB, exactly silent). */
    float bellGain (float ring) const noexcept;

    const AttackFader& getFader() const noexcept { return fader; }

private:
    /** Tone and noise summed into `out`; the arena's blocks are given back. */
    void renderBellAndNoise (float* out, int numSamples) noexcept;

    RideParams& params;
    PinkNoise pink { noiseSeed };
    float differentiatorMemory = 0.0f;
    float envelope = 0.0f;
    AttackFader fader;
    float hostRate = 48000.0f;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Lowpass, 1> noiseFilter;
    chowdsp::SmoothedBufferValue<float> noiseLevel;
    RideBellOscillator bell;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass, 1> bellFilter;
    chowdsp::SmoothedBufferValue<float> bellLevel;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass, 1> outputFilter;
    float modelRate = 0.0f;
};
} // namespace vamba::dsp
