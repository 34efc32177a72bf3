#pragma once

#include "dsp/params/kick_a_params.h"
#include "dsp/voices/drum_voice.h"
#include "dsp/voices/kick_pulse_shaper.h"
#include "dsp/voices/kick_tone_filter.h"

namespace vamba::dsp
{
/** The resonant kick ("kick a"): the trigger pulses pass through the kicks' diode pulse shaper, a
    resonant peaking filter whose states saturate, the kicks' gliding tone low-pass and a steep
    output saturation; the kick effect chain follows.

    The resonator is a peaking biquad turned into a ringing body by a damping g:
        H(z) = ((1 + alpha) - 2 cos w0 z^-1 + (1 - alpha) z^-2)
             / (((g + 1) + alpha g) - 2 (g + 1) cos w0 z^-1 + ((g + 1) - alpha g) z^-2)
    with w0 = 2 pi f / fs and alpha = sin w0 / (2 Q): gain 1/g at f, 1/(g + 1) away from it, and
    poles of quality Q (g + 1) / g. g = 1e-4 (r / 1e-4)^e with e = 1 - 0.65 length, so the length
    knob sweeps the ring time on a logarithmic scale between the damping range r and 1e-4.
    Each of its two states and its output feedback goes through S(v) = v / sqrt (1 + v^2) at its
    own drive, which is what gives a hard hit its thicker, shorter body. */
class KickVoiceA : public DrumVoice
{
public:
    KickVoiceA (KickAParams& params, ConstructionArena* arena);

    std::string_view getName() const override { return KickAParams::name; }
    void clearState() override { resetVoice(); }
    VoiceParameters getVoiceParameters() const override { return getVoiceParams (params); }
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;

    /** Prepares shaper, resonator and tone filter; the model needs no scratch. */
    size_t prepare (double sampleRate, int maxBlockSize) override;
    void resetVoice() override;
    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    /** Reads no parameter: only the tone filter's glide moves on. */
    void updateParametersInactive (int numSamples, ScratchArena scratch) override;

    /** The resonator's control values, as the last rendered block left them. */
    struct Controls
    {
        float drive1 = 2.0f, drive2 = 2.0f, drive3 = 2.0f;
        float dampRange = 0.5f;
        /** Read and kept, but not part of the sound. */
        float portamentoMs = 50.0f;
        float frequency = 1000.0f;
        float q = 0.7071f;
        float dampExponent = 0.5f;
    };

    /** Biquad coefficients of the resonator (a0 is 1). */
    struct Coefficients
    {
        float a1 = 0.0f, a2 = 0.0f, b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    };

    /** g = 1e-4 (r / 1e-4)^e. */
    static float damping (float dampRange, float dampExponent) noexcept;

    /** The resonator's coefficients for frequency f, quality Q and damping g at `sampleRate`. */
    static Coefficients design (float frequency, float q, float damping, float sampleRate) noexcept;

    const Controls& getControls() const noexcept { return controls; }
    const Coefficients& getCoefficients() const noexcept { return coefficients; }
    const KickToneFilter& getToneFilter() const noexcept { return toneFilter; }

private:
    void updateCoefficients() noexcept;
    /** The pulse shaper and the resonator, sample by sample, in place. */
    void processResonator (float* data, int numSamples) noexcept;

    KickAParams& params;
    KickPulseShaper pulseShaper;
    Controls controls;
    float fs = 48000.0f;
    Coefficients coefficients;
    float z1 = 0.0f, z2 = 0.0f;
    KickToneFilter toneFilter;
};
} // namespace vamba::dsp
