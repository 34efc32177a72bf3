/*
 * Implements the cowbell voice. Each block it tunes two square oscillators and renders them into
 * scratch buffers, turns the trigger pulses in place into an envelope through a diode-and-RC wave
 * digital circuit, and opens each oscillator through an exponential gain stage driven by that
 * envelope. It then levels both, sums them into the block, band-passes the sum and applies the
 * output gain. The circuit, the oscillators and the filter keep their state between blocks;
 * prepare gives them the rate and resetVoice clears them.
 */
#include "dsp/voices/cowbell.h"

#include <cmath>

#include "dsp/effects/cymbal_effects_chain.h"
#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/maths/fast_db.h"
#include "dsp/voices/semitone_snap.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
namespace
{
    // Final lift after the band-pass.
    constexpr float outputGain = 2.5f;
    /** The band-pass's quality until the first block reads "bpf_q". */
    constexpr float preparedQ = 3.5f;

    /** The exponential gain stage: each oscillator sample opens the envelope by e^osc. */
    void cowbellVCA (const float* envelope, float* osc, int numSamples) noexcept
    {
        for (int n = 0; n < numSamples; ++n)
            osc[n] = envelope[n] * std::exp (osc[n]);
    }
} // namespace

CowbellVoice::CowbellVoice (CowbellParams& cowbellParams, ConstructionArena* constructionArena)
    : DrumVoice (cowbellParams.mixer,
                 placeEffectsChain<CymbalEffectsChain> (constructionArena, cowbellParams.effects)),
      params (cowbellParams)
{
}

DrumVoice::VoiceParameters CowbellVoice::getVoiceParameters() const
{
    return { params.pitch.get(), params.gainOsc1.get(), params.gainOsc2.get(), params.snappy.get(), params.cutoff.get() };
}

DrumVoice::TweakGroups CowbellVoice::getVoiceTweakParameters() const
{
    return {
        TweakParams { "pitch", { params.pitchOsc1.get(), params.pitchOsc2.get() } },
        TweakParams { "balance", { params.bpfQ.get() } },
    };
}

DrumVoice* CowbellVoice::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<CowbellVoice> (voiceArena, params, constructionArena);
}

float CowbellVoice::pitchRatio (float pitch) noexcept
{
    const auto up = std::exp2 (pitch);
    // For p >= 0 this is 2^p; below 0 it is 2^p times 2^p: p = 1 gives 2, p = -1 gives 0.25.
    return up * std::min (up, 1.0f);
}

float CowbellVoice::envelopeCapacitance (float snappy) noexcept
{
    // Snappy 0 gives 2500 nF and snappy 1 gives 500 nF: more snap, smaller capacitor, faster
    // decay.
    return ((1.0f - snappy) * 2000.0f + 500.0f) * 1.0e-9f;
}

size_t CowbellVoice::prepare (double sampleRate, int maxBlockSize)
{
    const auto fs = static_cast<float> (sampleRate);
    cap.prepare (fs);
    oscillator1.prepare (fs);
    oscillator2.prepare (fs);
    bandPass.prepare (sampleRate);
    bandPass.setQValue (preparedQ);
    // Three float buffers of 4 bytes per sample, each rounded up to whole groups of four.
    return 3 * round_up_to_four (maxBlockSize) * sizeof (float);
}

void CowbellVoice::resetVoice()
{
    cap.reset();
    oscillator1.reset();
    oscillator2.reset();
    bandPass.reset();
}

void CowbellVoice::processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    auto* const x = block.getWritePointer (0);

    const auto ratio = pitchRatio (params.pitch->get_modulated_value());
    // When pitchSnap is set, each frequency is snapped to a semitone before the shared ratio
    // applies, so the ratio can still move it off the grid.
    const auto tune = [this, ratio] (float f) { return ratio * (pitchSnap ? snap_to_semitone (f) : f); };
    frequency1 = tune (params.pitchOsc1->get_modulated_value());
    frequency2 = tune (params.pitchOsc2->get_modulated_value());
    oscillator1.setFrequency (frequency1);
    oscillator2.setFrequency (frequency2);

    const auto length = round_up_to_four (numSamples);
    auto* const a = scratch.allocate<float> (length, 16);
    auto* const b = scratch.allocate<float> (length, 16);
    if (a == nullptr || b == nullptr)
        return; // the arena is sized from prepare

    // The oscillators run before the envelope because the circuit loop below overwrites x, which
    // holds the trigger pulses, in place.
    oscillator1.processBlock (chowdsp::BufferView<float> { a, numSamples });
    oscillator2.processBlock (chowdsp::BufferView<float> { b, numSamples });

    // The pulses become the envelope: the voltage across C.
    cap.setCapacitanceValue (envelopeCapacitance (params.snappy->get_modulated_value()));
    for (int n = 0; n < numSamples; ++n)
    {
        source.setVoltage (x[n]);
        // The diode is the root; it gets the inverter's upward wave and sends its reflection back
        // down.
        diode.incident (inverter.reflected());
        inverter.incident (diode.reflected());
        x[n] = chowdsp::wdft::voltage (cap);
    }

    cowbellVCA (x, a, numSamples);
    cowbellVCA (x, b, numSamples);
    vec::scale (a, a, fast_db_to_gain (params.gainOsc1->get_modulated_value()), numSamples);
    // x now holds the sum of the two levelled oscillators; the envelope it held is already folded
    // into a and b.
    vec::scale_and_add (x, b, fast_db_to_gain (params.gainOsc2->get_modulated_value()), a, numSamples);

    bandPass.setCutoffAndQ (params.cutoff->get_modulated_value(), params.bpfQ->get_modulated_value());
    bandPass.processBlock (x, numSamples);
    vec::scale (x, x, outputGain, numSamples);
}
} // namespace vamba::dsp
