#pragma once

#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/wdf/wdft.h"
#include "dsp/params/rim_params.h"
#include "dsp/voices/drum_voice.h"
#include "dsp/voices/rimshot_resonator.h"

namespace vamba::dsp
{
/** The rimshot: two rimshot resonators, each rung by the trigger pulse plus its own low-passed
    previous output (soft-clipped), weighted and summed, then gated by a diode-and-RC envelope of
    the same pulse ("snappy" sets the envelope capacitor), high-passed with a level lift that
    follows the cutoff, and soft-clipped. Runs through the clap and snare effect chain.

    Every parameter is read once per block and applies from the block's start; while silent the
    voice follows nothing. */
class RimVoice : public DrumVoice
{
public:
    RimVoice (RimParams& params, ConstructionArena* constructionArena);

    std::string_view getName() const override { return "rim"; }
    VoiceParameters getVoiceParameters() const override { return getVoiceParams (params); }
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;

    /** Two work buffers of the block (rounded up to whole groups of four samples). */
    size_t prepare (double sampleRate, int maxBlockSize) override;
    void resetVoice() override;
    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;

    /** First-order low-pass of a resonator's feedback, a0 = 1: y = b0 x + z, z = b1 x - a1 y. */
    struct FeedbackFilter
    {
        float a1 = 0.0f, b0 = 0.0f, b1 = 0.0f;
        float z = 0.0f;
    };

    /** Bilinear low-pass at `cutoffHz` (prewarped, cutoff kept below 0.49 fs) scaled by `gain`:
        K = w / tan (w / 2fs), b0 = b1 = gain / (1 + K/w), a1 = (1 - K/w) / (1 + K/w). */
    static FeedbackFilter feedbackCoefficients (float cutoffHz, float gain, float sampleRate) noexcept;

    /** The envelope capacitor for "snappy" s: (1000 (1 - 0.75 s)^4 + 5) nF. */
    static float envelopeCapacitance (float snappy) noexcept;

    /** The high-pass's level lift for cutoff fc: 2 (fc / 500)^1.5. */
    static float levelCompensation (float cutoffHz) noexcept;

    /** Rfb of a resonator: the base resistance plus (1 - pitch) x 1 Mohm. */
    static float feedbackResistance (float base, float pitch) noexcept { return base + (1.0f - pitch) * 1000000.0f; }

    const RimshotResonatorWDF& getResonator (int index) const noexcept { return index == 0 ? resonator1 : resonator2; }
    const FeedbackFilter& getFeedbackFilter (int index) const noexcept { return index == 0 ? feedback1 : feedback2; }
    float getEnvelopeCapacitance() const noexcept { return cs.getCapacitanceValue(); }
    float getEnvelopeResistance() const noexcept { return cs.wdf.R; }

private:
    /** One sample of a resonator rung by the pulse plus its own low-passed, soft-clipped last output. */
    [[gnu::always_inline]] static inline float ringResonator (RimshotResonatorWDF& resonator, FeedbackFilter& filter, float& lastOut, float pulse) noexcept;

    using Resistor = chowdsp::wdft::ResistorT<float>;
    using Capacitor = chowdsp::wdft::CapacitorT<float>;
    using Source = chowdsp::wdft::ResistiveVoltageSourceT<float>;
    using Q1Type = chowdsp::wdft::WDFParallelT<float, Resistor, Capacitor>;
    using Q2Type = chowdsp::wdft::WDFSeriesT<float, Resistor, Q1Type>;
    using Q3Type = chowdsp::wdft::WDFSeriesT<float, Q2Type, Source>;
    using Inverter = chowdsp::wdft::PolarityInverterT<float, Q3Type>;
    using Diode = chowdsp::wdft::DiodeT<float, Inverter, chowdsp::wdft::DiodeQuality::Best>;

    RimParams& params;

    // The envelope: the pulse charges Cs through 1 kohm and a diode; 20 kohm drains it.
    Resistor rs1 { 20000.0f };
    Capacitor cs { 4.7e-7f };
    Q1Type q1 { rs1, cs };
    Resistor rs2 { 1000.0f };
    Q2Type q2 { rs2, q1 };
    Source vp { 1.0e-9f };
    Q3Type q3 { q2, vp };
    Inverter inverter { q3 };
    Diode dp { inverter, 2.64e-9f, 0.03975f };

    RimshotResonatorWDF resonator1, resonator2;
    FeedbackFilter feedback1, feedback2;
    float y1 = 0.0f, y2 = 0.0f;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass, 1> highPass;
    float fs = 48000.0f;
};
} // namespace vamba::dsp
