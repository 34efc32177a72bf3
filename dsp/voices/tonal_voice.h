#pragma once

#include <array>
#include <cstddef>

#include "dsp/effects/tonal_effects_chain.h"
#include "dsp/params/tonal_params.h"
#include "dsp/voices/diode_pulse_shaper.h"
#include "dsp/voices/drum_voice.h"

namespace vamba::dsp
{
/** The tonal voice: the trigger pulse, low-passed and clicked by a diode circuit, strikes a bank
    of up to sixteen damped resonant modes on a stretchable harmonic series of half the set
    frequency, mode k at (f / 2) (k + 1)^e. Each mode decays by a ratio of its neighbour's time,
    weighs a ratio of its neighbour's weight and starts a phase step later; the sum passes a
    first-order tone low-pass and a soft clipper. The set frequency may snap to a semitone. */
class TonalVoice final : public DrumVoice
{
public:
    static constexpr int maxModes = 16;
    using ModeArray = std::array<float, maxModes>;

    TonalVoice (TonalParams& params, ConstructionArena* arena);
    ~TonalVoice() override;

    std::string_view getName() const override;
    /** The filters' and the modes' states; the pulse circuit keeps its charge. */
    void clearState() override;
    /** Frequency, decay, harmonics, pulse cutoff, force. */
    VoiceParameters getVoiceParameters() const override;
    /** "modes", "tone". */
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;
    size_t prepare (double sampleRate, int maxBlockSize) override;
    void resetVoice() override;
    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;

    /** The block's mode frequencies in Hz from the modulated parameters; a mode above 0.495 fs
        sits at 0 Hz. */
    ModeArray modeFrequencies() const noexcept;

    /** Per-sample decay factor of each mode, so that mode k falls 60 dB in its decay time. */
    ModeArray modeDecayFactors() const noexcept;

    /** Number of modes that sound: the harmonics value truncated, 1 to 16. */
    int activeModeCount() const noexcept;

    /** First-order low-pass, bilinear with its corner prewarped (and held below 0.49 fs):
        y = b0 x + z, z = b1 x - a1 y, with t = tan (pi fc / fs), b0 = b1 = t / (1 + t),
        a1 = (t - 1) / (1 + t). */
    struct Lowpass
    {
        void setCutoff (float cutoffHz) noexcept;
        void process (float* x, int numSamples) noexcept;

        float b0 = 0.0f, b1 = 0.0f, a0 = 1.0f, a1 = 0.0f;
        float z = 0.0f, unused = 0.0f;
        float sampleRate = 48000.0f;
    };

    /** Cancels the pulse circuit's rest output, so silence stays silent. */
    static constexpr float pulseRestOffset = 1.1312317e-5f;

private:
    void updateModes() noexcept;
    void runModes (float* x, int numSamples, ScratchArena& scratch) noexcept;

    TonalParams& params;

    float sampleRate = 0.0f;
    alignas (32) ModeArray weightRe {};
    alignas (16) ModeArray weightIm {};
    alignas (16) ModeArray poleRe {};
    alignas (16) ModeArray poleIm {};
    alignas (16) ModeArray stateRe {};
    alignas (16) ModeArray stateIm {};
    alignas (16) ModeArray rotationCos {};
    alignas (16) ModeArray rotationSin {};
    alignas (16) ModeArray decayFactor {};
    alignas (16) ModeArray allWeightRe {};
    alignas (16) ModeArray allWeightIm {};
    size_t activeModes = maxModes;

    TonalPulseShaper pulseShaper;
    Lowpass pulseLowpass;
    Lowpass toneLowpass { .sampleRate = 0.0f };
};
} // namespace vamba::dsp
