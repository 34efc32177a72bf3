#pragma once

#include <cstdint>

#include "dsp/effects/tonal_effects_chain.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/kit/wdf/adaptors.h"
#include "dsp/kit/wdf/diode.h"
#include "dsp/kit/wdf/one_ports.h"
#include "dsp/kit/wdf/sources.h"
#include "dsp/params/conga_params.h"
#include "dsp/voices/attack_fader.h"
#include "dsp/voices/bridged_t_resonator.h"
#include "dsp/voices/drum_voice.h"

namespace vamba::dsp
{
/** The congas, one model: a diode network turns each trigger pulse into a short click, a fade-in
    softens its attack and multiplicative Gaussian noise roughens it (the slap), and the click rings
    the bridged-T resonator of kick b, whose output feeds back negatively (the decay) through a soft
    saturation. The pitch and tone are resistor and capacitor values of the resonator, fixed for a
    block: the congas have no pitch envelope. Everything that tells conga low from conga high lives
    in the parameter sets. */
template <CongaMode mode>
class CongaVoice final : public DrumVoice
{
public:
    using Params = CongaParams<mode>;

    CongaVoice (Params& params, ConstructionArena* arena);
    ~CongaVoice() override;

    std::string_view getName() const override;
    /** Tone, pitch, decay, slap, pulse cutoff. */
    VoiceParameters getVoiceParameters() const override;
    /** "pitch", "resonator", "pulse". */
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;
    size_t prepare (double sampleRate, int maxBlockSize) override;
    void resetVoice() override;
    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    void updateParametersInactive (int numSamples, ScratchArena scratch) override;

    /** Feedback of the resonator's output onto its input for a modulated decay (0..1) at `rate`:
        0.001^(sqrt (rate / 44100) / (44100 T)), T from the decay-time range; 0 below 1e-4. */
    float decayFeedback (float decay, float rate) const noexcept;

    /** The resonator's values for the block: bridge resistance Rfb, shunt resistance Rg (the pitch)
        and the capacitance of both capacitors (the tone). */
    struct ResonatorValues
    {
        float rfb, rg, capacitance;
    };
    ResonatorValues resonatorValues() const noexcept;

    /** A tiny constant added to every sample of the click, ahead of the fade. */
    static constexpr float pulseOffset = -1.2954988e-9f;

    // The pulse circuit, leaves first: (Cp in series with the 4.7 kohm source) in parallel with
    // (22 kohm in series with Rp), a diode at the junction. Public so that tests can read it.
    chowdsp::wdft::CapacitorT<float> pulseCapacitor { 6.8e-9f };
    chowdsp::wdft::ResistiveVoltageSourceT<float> pulseSource { 4700.0f };
    chowdsp::wdft::WDFSeriesT<float, decltype (pulseCapacitor), decltype (pulseSource)> sourceBranch { pulseCapacitor, pulseSource };
    chowdsp::wdft::ResistorT<float> seriesResistor { 22000.0f };
    chowdsp::wdft::ResistorT<float> pulseResistor { 1100.0f };
    chowdsp::wdft::WDFSeriesT<float, decltype (seriesResistor), decltype (pulseResistor)> loadBranch { seriesResistor, pulseResistor };
    chowdsp::wdft::WDFParallelT<float, decltype (sourceBranch), decltype (loadBranch)> junction { sourceBranch, loadBranch };
    chowdsp::wdft::DiodeT<float, decltype (junction), chowdsp::wdft::DiodeQuality::Best> pulseDiode { junction, 4.352e-9f, 0.0492701f, 1.0f };

    KickResonatorWDF resonator;

private:
    float modulatedSlap() const noexcept;
    void setFadeLength() noexcept;
    void setPulseCircuit() noexcept;
    /** The slap's noise g, scaled by its level (the pulses take 1 + g); null when the arena
        runs short. */
    float* slapFactors (int numSamples, ScratchArena& scratch) noexcept;
    void setResonator() noexcept;
    void zeroNonFiniteWaves() noexcept;

    Params& params;
    float pulseCapacitance = 6.8e-9f;
    float pulseResistance = 1100.0f;
    AttackFader fader;
    chowdsp::SmoothedBufferValue<float> slapLevel;
    std::uint32_t noiseState = 1164203639u;
    float y = 0.0f;
    float fs = 48000.0f;
};

using CongaLowVoice = CongaVoice<CongaMode::Low>;
using CongaHighVoice = CongaVoice<CongaMode::High>;

extern template class CongaVoice<CongaMode::Low>;
extern template class CongaVoice<CongaMode::High>;
} // namespace vamba::dsp
