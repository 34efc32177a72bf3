#include "dsp/voices/kick_b.h"

#include <cmath>
#include <numbers>

#include "dsp/effects/kick_effects_chain.h"
#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/maths/algebraic_soft_clip.h"
#include "dsp/kit/maths/fast_db.h"
#include "dsp/kit/smoothing/one_pole_coefficient.h"
#include "dsp/voices/semitone_snap.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
namespace
{
    // The feedback network around the resonator.
    constexpr double feedbackResistance = 47000.0;
    constexpr double feedbackCapacitance = 3.3e-5;
    /** "kick_b_decay" picks a share of this resistance through the set's decay range. */
    constexpr float decayResistanceScale = 500000.0f;

    /** The pulse's drive: 4 dB plus up to 20 dB more. */
    constexpr float minimumDriveDb = 4.0f;
    constexpr float driveRangeDb = 20.0f;
    /** The resonator's output is doubled into the soft clip. */
    constexpr float kickBClipDrive = 2.0f;
    /** Below the kick's lowest note; only drift and offsets are taken away. */
    constexpr float highPassCutoff = 10.0f;
} // namespace

KickVoiceB::KickVoiceB (KickBParams& kickParams, ConstructionArena* constructionArena)
    : DrumVoice (kickParams.mixer,
                 placeEffectsChain<KickEffectsChain> (constructionArena, kickParams.effects)),
      params (kickParams)
{
}

DrumVoice::TweakGroups KickVoiceB::getVoiceTweakParameters() const
{
    return {
        TweakParams { "pulse", { params.pulse_cutoff.get(), params.pulse_width.get() } },
        TweakParams { "pitch mod", { params.pitch_mod_scale.get(), params.pitch_mod_decay.get() } },
        TweakParams { "resonator", { params.resonatorRfb.get(), params.resonatorRg.get() } },
    };
}

DrumVoice* KickVoiceB::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<KickVoiceB> (voiceArena, params, constructionArena);
}

KickVoiceB::FeedbackFilter KickVoiceB::feedbackCoefficients (float decayResistance, float sampleRate) noexcept
{
    // The pole sits near 0.1 Hz, within 1.2e-5 of z = 1: worked in double so a1 keeps its digits.
    const auto rd = static_cast<double> (decayResistance);
    const auto rfcf = feedbackResistance * feedbackCapacitance;
    const auto A0 = feedbackResistance, B0 = -feedbackResistance;
    const auto A1 = (rd + feedbackResistance) * rfcf, B1 = -rd * rfcf;
    const auto K = 2.0 * static_cast<double> (sampleRate);
    const auto D = A1 * K + A0;

    FeedbackFilter filter;
    filter.a1 = static_cast<float> ((A0 - A1 * K) / D);
    filter.b0 = static_cast<float> ((B1 * K + B0) / D);
    filter.b1 = static_cast<float> ((B0 - B1 * K) / D);
    return filter;
}

float KickVoiceB::circuitFrequency (float f) noexcept
{
    return (0.000188181f * f + 1.14477f) * f - 0.0578418f;
}

size_t KickVoiceB::prepare (double sampleRate, int maxBlockSize)
{
    const auto fs = static_cast<float> (sampleRate);
    // The tone filter starts on the knob's setting: otherwise the first hit after preparing
    // (and every hit of a fresh preview copy) would sweep up from a placeholder cutoff.
    toneFilter.setCutoff (params.tone->get_modulated_value());
    toneFilter.prepare (fs);
    highPass.prepare (sampleRate);
    highPass.reset();
    highPass.setCutoffFrequency (highPassCutoff);
    pitchEnvelope.sampleRate = fs;
    pulseShaper.prepare (fs);
    pulseShaper.settle();
    resonatorWdf.prepare (fs);
    pitchEnvelope.level = 0.0f;
    // An attack time of 0 ms: the level jumps to every pulse sample above it.
    pitchEnvelope.attack = 1.0f;
    feedbackFilter.z = 0.0f;
    lastOutput = 0.0f;
    return round_up_to_four (maxBlockSize) * sizeof (float);
}

void KickVoiceB::resetVoice()
{
    toneFilter.reset();
    highPass.reset();
    pulseShaper.reset();
    resonatorWdf.reset();
    pitchEnvelope.level = 0.0f;
    feedbackFilter.z = 0.0f;
    lastOutput = 0.0f;
}

void KickVoiceB::updateParametersInactive (int /*numSamples*/, ScratchArena /*scratch*/)
{
    trigger->pulseLengthMs = static_cast<double> (params.pulse_width->get_modulated_value());
    toneFilter.setCutoff (params.tone->get_modulated_value());
}

void KickVoiceB::processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    auto* const x = block.getWritePointer (0);
    const auto fs = pitchEnvelope.sampleRate;

    // The trigger has already written this block's pulses: a new width shapes the next block's.
    trigger->pulseLengthMs = static_cast<double> (params.pulse_width->get_modulated_value());

    auto* const multiplier = scratch.allocate<float> (round_up_to_four (numSamples), 16);
    if (multiplier == nullptr)
    {
        // Sized from prepare, so this does not happen; silence rather than a raw pulse click.
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            vec::clear (block.getWritePointer (ch), numSamples);
        return;
    }

    // Pitch envelope: m = 1 + scale depth level.
    const auto releaseMs = params.pitch_mod_decay->get_modulated_value();
    const auto release = 1.0f - one_pole_coefficient (releaseMs, fs);
    followPulses (x, multiplier, numSamples, release);
    const auto depth = params.pitch_mod_scale->get_modulated_value() * params.pitch_mod->get_modulated_value();
    vec::scale (multiplier, multiplier, depth, numSamples);
    vec::offset (multiplier, multiplier, 1.0f, numSamples);

    const auto drive = fast_db_to_gain (minimumDriveDb + driveRangeDb * params.trig_amp->get_modulated_value());
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        vec::scale (block.getWritePointer (ch), block.getReadPointer (ch), drive, numSamples);

    pulseShaper.setInputCutoff (params.pulse_cutoff->get_modulated_value());
    pulseShaper.beginBlock();

    const auto decayResistance = decayResistanceScale * params.decay_range.convertFrom0to1 (params.decay->get_modulated_value());
    const auto z = feedbackFilter.z;
    feedbackFilter = feedbackCoefficients (decayResistance, fs);
    feedbackFilter.z = z;

    const auto f = params.frequency->get_modulated_value();
    frequency = pitchSnap ? snap_to_semitone (f) : f;
    const auto omega = 2.0f * std::numbers::pi_v<float> * circuitFrequency (frequency);
    processResonator (x, multiplier, numSamples, omega,
                      params.resonatorRfb->get_modulated_value(), params.resonatorRg->get_modulated_value());

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        algebraic_soft_clip (block.getWritePointer (ch), numSamples, kickBClipDrive);

    toneFilter.setCutoff (params.tone->get_modulated_value());
    toneFilter.processBlock (block);
    highPass.processBlock (block);
}

void KickVoiceB::followPulses (const float* pulses, float* multiplier, int numSamples, float release) noexcept
{
    auto level = pitchEnvelope.level;
    const auto attack = pitchEnvelope.attack;
    for (int n = 0; n < numSamples; ++n)
    {
        const auto u = std::abs (pulses[n]);
        level += (u > level ? attack : release) * (u - level);
        multiplier[n] = level;
    }
    pitchEnvelope.level = level;
}

void KickVoiceB::processResonator (float* data, const float* multiplier, int numSamples, float omega, float rfb, float rg) noexcept
{
    const auto q = std::sqrt (rfb * rg);
    const auto [a1, b0, b1, z0] = feedbackFilter;
    auto z = z0;
    auto y = lastOutput;
    auto lastCapacitance = 0.0f;

    for (int n = 0; n < numSamples; ++n)
    {
        // Equal capacitors C across Rfb over Rg tune the bridged-T to 1 / (2 pi C sqrt (Rfb Rg)).
        // While the pitch envelope rests the value repeats, and so would the matrix it sets.
        const auto capacitance = 1.0f / ((omega * multiplier[n]) * q);
        if (n == 0 || capacitance != lastCapacitance)
            resonatorWdf.setComponentParameters (rfb, rg, capacitance);
        lastCapacitance = capacitance;

        const auto fed = b0 * y + z;
        z = b1 * y - a1 * fed;

        // The pulse shaper's own recursion runs in the same loop, its chain overlapping this one.
        y = resonatorWdf.processSample (pulseShaper.processSample (data[n]) + fed);
        data[n] = y;
    }

    feedbackFilter.z = z;
    lastOutput = y;
}
} // namespace vamba::dsp
