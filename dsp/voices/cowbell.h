#pragma once

#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/sources/square_wave.h"
#include "dsp/kit/wdf/wdft.h"
#include "dsp/params/cowbell_params.h"
#include "dsp/voices/drum_voice.h"

namespace vamba::dsp
{
/** The cowbell: two square oscillators at two tunable pitches, each put through an exponential
    gain stage that the envelope of a small diode-and-RC circuit opens (x e^osc), levelled,
    summed, band-passed and lifted by 2.5. "snappy" sets the envelope capacitor and so the decay;
    "pitch" moves both oscillators together, two octaves down to one up. Runs through the cymbal
    effect chain.

    Every parameter is read once per block and applies from the block's start; while silent the
    voice runs nothing, so its oscillators resume where they stopped. */
class CowbellVoice : public DrumVoice
{
public:
    CowbellVoice (CowbellParams& params, ConstructionArena* constructionArena);

    std::string_view getName() const override { return "cowbell"; }
    VoiceParameters getVoiceParameters() const override;
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;

    /** Three buffers of the block (rounded up to whole groups of four samples): one per
        oscillator and one to spare for the square oscillator's work. */
    size_t prepare (double sampleRate, int maxBlockSize) override;
    void resetVoice() override;
    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;

    /** The pitch knob's ratio: 2^p upwards, 4^p downwards. */
    static float pitchRatio (float pitch) noexcept;
    /** The envelope capacitor for "snappy" s: ((1 - s) 2000 + 500) nF. */
    static float envelopeCapacitance (float snappy) noexcept;

    float getEnvelopeCapacitance() const noexcept { return cap.getCapacitanceValue(); }

private:
    using Resistor = chowdsp::wdft::ResistorT<float>;
    using Capacitor = chowdsp::wdft::CapacitorT<float>;
    using Source = chowdsp::wdft::ResistiveVoltageSourceT<float>;
    using ParallelType = chowdsp::wdft::WDFParallelT<float, Resistor, Capacitor>;
    using Series1Type = chowdsp::wdft::WDFSeriesT<float, Resistor, ParallelType>;
    using Series2Type = chowdsp::wdft::WDFSeriesT<float, Series1Type, Source>;
    using Inverter = chowdsp::wdft::PolarityInverterT<float, Series2Type>;
    using Diode = chowdsp::wdft::DiodeT<float, Inverter, chowdsp::wdft::DiodeQuality::Best>;

    CowbellParams& params;

    // The envelope: the pulse charges C through 1 kohm and a diode; 20 kohm drains it.
    Resistor drain { 20000.0f };
    Capacitor cap { 4.7e-7f };
    ParallelType parallel { drain, cap };
    Resistor charge { 1000.0f };
    Series1Type series1 { charge, parallel };
    Source source {};
    Series2Type series2 { series1, source };
    Inverter inverter { series2 };
    Diode diode { inverter, 2.64e-9f, 0.03975f };

    SquareWave<float> oscillator1, oscillator2;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Bandpass, 1> bandPass;
    float frequency1 = 0.0f, frequency2 = 0.0f;
};
} // namespace vamba::dsp
