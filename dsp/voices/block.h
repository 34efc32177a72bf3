#pragma once

#include <array>

#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/block_params.h"
#include "dsp/voices/diode_pulse_shaper.h"
#include "dsp/voices/drum_voice.h"

namespace vamba::dsp
{
/** The wood block: a trigger pulse of adjustable width, shaped by a diode pulse circuit and
    half-wave rectified, rings a four-pole resonator (two identical two-pole sections in series,
    the output fed back to the first) whose states saturate softly under a smoothed drive ("tone");
    the result is soft-clipped and high-passed. Runs through the clap and snare effect chain.

    The resonator, in time normalised to 2 pi f:
        x0' = -2r x0 + x1 + 4 k r^2 x3 + u,  x1' = -x0,  x2' = -x1 - 2r x2 + x3,  x3' = -x2,  y = -x3
    that is H(s) = 1 / ((s^2 + 2 r s + 1)^2 + 4 k r^2), discretised by the trapezoidal rule with
    g = tan (pi f / fs) so that the normalised frequency 1 lands exactly on f. */
class BlockVoice : public DrumVoice
{
public:
    BlockVoice (BlockParams& params, ConstructionArena* constructionArena);

    std::string_view getName() const override { return "block"; }
    VoiceParameters getVoiceParameters() const override;
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;

    /** One float per sample for the drive's smoothed values, rounded up to whole groups of four,
        plus room to align it. */
    size_t prepare (double sampleRate, int maxBlockSize) override;
    void resetVoice() override;
    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    /** Keeps the pulse width current and the drive at its target, so a hit starts without a ramp. */
    void updateParametersInactive (int numSamples, ScratchArena scratch) override;

    /** Feedback k, damping r and prewarped frequency g of the last rendered block. */
    struct ResonatorSettings
    {
        float k = 0.0f, r = 0.0f, g = 0.0f;
    };

    /** The trapezoidal high-pass's coefficients for cutoff fc (kept below 0.49 fs), k = sqrt 2. */
    struct HighPassCoefficients
    {
        float g = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, ak = 0.0f;
    };
    static HighPassCoefficients highPassCoefficients (float cutoffHz, float sampleRate) noexcept;

    /** The drive for a "block_tone" value: the set's tone range at 1 - tone. */
    static float toneDrive (const BlockParams& params, float tone) noexcept;
    /** The level that makes up for a drive t: 2 max (t^0.75, 1). */
    static float makeupGain (float drive) noexcept;

    const ResonatorSettings& getResonatorSettings() const noexcept { return settings; }
    float getDrive() const noexcept { return drive; }
    float getMakeup() const noexcept { return makeup; }
    float getFrequency() const noexcept { return frequency; }

private:
    using Matrix4 = std::array<std::array<float, 4>, 4>;
    using Vector4 = std::array<float, 4>;

    void updateResonator (float f, float r, float k) noexcept;
    /** Shapes the pulses and rings the resonator with them, sample by sample, in place. */
    void renderResonator (float* data, const float* drives, int numSamples) noexcept;

    BlockParams& params;
    float sampleRate = 48000.0f;
    BlockPulseShaper pulseShaper;

    // The continuous system (rows by columns) and its discrete form, rebuilt every block.
    Matrix4 A { { { 0.0f, 1.0f, 0.0f, 0.0f }, { -1.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, -1.0f, 0.0f, 1.0f }, { 0.0f, 0.0f, -1.0f, 0.0f } } };
    Vector4 B { 1.0f, 0.0f, 0.0f, 0.0f };
    Vector4 C { 0.0f, 0.0f, 0.0f, -1.0f };
    Matrix4 Ad {};
    Vector4 Bd {}, Cd {};
    float Dd = 0.0f;
    ResonatorSettings settings;
    Vector4 s {};
    float drive = 1.0f, inverseDrive = 1.0f, makeup = 1.0f;
    float frequency = 0.0f;

    HighPassCoefficients highPass = highPassCoefficients (1000.0f, 44100.0f);
    float ic1 = 0.0f, ic2 = 0.0f;

    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative> toneSmoother;
};
} // namespace vamba::dsp
