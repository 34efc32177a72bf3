#include "dsp/voices/snare_b.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/maths/algebraic_soft_clip.h"
#include "dsp/voices/snare_trigger.h"

namespace vamba::dsp
{
namespace
{
    constexpr float snareBTwoPi = 6.2831855f;
    /** The bridge resistor, fixed in both resonators: the tuning uses sqrt (1e6 R). */
    constexpr float bridgeOhms = SnareResonatorWDF::bridgeResistance;
    /** The pitch envelope's fixed attack, 0.01 ms: the dip is as sudden as the hit. */
    constexpr float pitchAttackMs = 0.01f;
    /** The wires' share, ahead of their low cut. */
    constexpr float snareBWiresGain = 0.5f;

    /** The capacitance that tunes a resonator with shunt `resistance` to the angular frequency
        `omega`: the bridged T rings at 1 / (C sqrt (Rbridge Rshunt)) rad/s. */
    float tuningCapacitance (float omega, float resistance) noexcept
    {
        return 1.0f / (omega * std::sqrt (bridgeOhms * resistance));
    }
} // namespace

SnareVoiceB::SnareVoiceB (SnareBParams& snareParams, ConstructionArena* constructionArena)
    : RepitchedDrumVoice (snareParams.mixer,
                          placeEffectsChain<SnareClapEffectsChain> (constructionArena, snareParams.effects),
                          snareParams.repitch),
      params (snareParams)
{
    // Last: the pulse width follows the voice's own parameter, read by the trigger every block.
    trigger.emplace<SnareTrigger> (params.pulse_width.get());
}

DrumVoice::VoiceParameters SnareVoiceB::getVoiceParameters() const
{
    // Chosen by hand: the repitch amount lives in its own group, which the registration walk skips.
    return { params.snare_freq.get(), params.repitch.repitch.get(), params.snare_decay.get(), params.noise_decay.get(), params.noise_level.get() };
}

DrumVoice::TweakGroups SnareVoiceB::getVoiceTweakParameters() const
{
    TweakGroups groups;
    groups.push_back ({ "noise", { params.noise_cutoff.get(), params.noise_sizzle.get(), params.noise_attack.get(), params.noise_low_cut.get() } });
    groups.push_back ({ "pulse", { params.pulse_width.get(), params.pulse_attack.get(), params.pulse_decay.get() } });
    groups.push_back ({ "pitch mod", { params.pitchmod_decay.get(), params.pitchmod_scale.get() } });
    groups.push_back ({ "tone", { params.tone_damp.get(), params.tone_low_cut.get() } });
    return groups;
}

DrumVoice* SnareVoiceB::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<SnareVoiceB> (voiceArena, params, constructionArena);
}

double SnareVoiceB::snapToSemitone (double frequency) noexcept
{
    const auto note = std::round (12.0 * std::log2 (frequency / 440.0) + 69.0 + 1.5e-8);
    return 440.0 * std::exp2 ((note - 69.0) / 12.0);
}

float SnareVoiceB::fastAsinh (float u) noexcept
{
    if (u == 0.0f)
        return 0.0f;

    const auto t = std::abs (u) + std::sqrt (u * u + 1.0f);
    const auto bits = std::bit_cast<std::uint32_t> (t);
    const auto e = static_cast<float> (static_cast<std::int32_t> ((bits >> 23) & 0xFFu) - 127);
    const auto m = std::bit_cast<float> ((bits & 0x007FFFFFu) | 0x3F800000u);
    const auto log2t = e + ((0.19436389f * m - 1.2153560f) * (m * m) + (3.2855206f * m - 2.2645285f));
    return std::copysign (0.69314718f * log2t, u);
}

float SnareVoiceB::bodyFeedbackGain (float body) noexcept
{
    const auto x = 0.5f * body + 0.5f;
    return 0.001f * std::pow (499.99997f, 0.95f * x);
}

float SnareVoiceB::bodyResistance (float body) noexcept
{
    const auto x = 0.5f * body + 0.5f;
    return 250.0f * std::pow (10.0f, x);
}

void SnareVoiceB::loadNoiseSettings() noexcept
{
    noise.cutoff = params.noise_cutoff->get_modulated_value();
    noise.decay = params.noise_decay->get_modulated_value();
    noise.scale = params.noise_sizzle->get_modulated_value();
    noise.level = params.noise_level->get_modulated_value();
    noise.attack = params.noise_attack->get_modulated_value();
    noise.q = 1.0f;
}

void SnareVoiceB::prepareRepitched (const juce::dsp::ProcessSpec& spec)
{
    const auto maxBlockSize = static_cast<int> (spec.maximumBlockSize);
    scratchBytes = 0;
    loadNoiseSettings();
    scratchBytes += noise.prepare (spec.sampleRate, maxBlockSize);

    noiseLowCut.prepare (spec.sampleRate);
    noiseLowCut.setCutoffAndQ (params.noise_low_cut->get_modulated_value(), 1.0f);

    modelRate = static_cast<float> (spec.sampleRate);
    bodyResonator.prepare (modelRate);
    overtoneResonator.prepare (modelRate);

    // The body and pitch buffers, or the body and overtone buffers: two at a time.
    scratchBytes += 2 * sizeof (float) * round_up_to_four (maxBlockSize);

    pitchEnvelope = pulseEnvelope = feedbackSample = 0.0f;
    toneDamp.prepare (modelRate);

    // The tone low cut keeps the cutoff of its last block (1 kHz before the first).
    toneLowCut.prepare (spec.sampleRate);
    toneLowCut.setQValue (0.70710677f);
}

void SnareVoiceB::resetRepitched()
{
    loadNoiseSettings();
    noise.reset();
    noiseLowCut.reset();
    bodyResonator.reset();
    overtoneResonator.reset();
    pitchEnvelope = pulseEnvelope = feedbackSample = 0.0f;
    toneDamp.reset();
    toneLowCut.reset();
}

void SnareVoiceB::updateParametersInactive (int numSamples, ScratchArena scratch)
{
    RepitchedDrumVoice::updateParametersInactive (numSamples, scratch);
    loadNoiseSettings();
    noise.updateInactive (numSamples);

    // Silent, the wires give only their floor. Their low cut waits settled on it, or the next hit
    // would start with the floor's step at the start of its block, ahead of the hit itself.
    noiseLowCut.settleAt (snareBWiresGain * noise.restLevel());
}

void SnareVoiceB::processVoiceRepitched (const chowdsp::BufferView<float>& internalBlock)
{
    const auto numSamples = internalBlock.getNumSamples();
    if (internalBlock.getNumChannels() == 0 || numSamples == 0)
        return;
    auto* data = internalBlock.getWritePointer (0);
    const auto fs = modelRate;

    // 1. The body frequency, on a semitone while the voice's pitch snap is on.
    auto f = params.snare_freq->get_modulated_value();
    if (pitchSnap)
        f = static_cast<float> (snapToSemitone (f));
    bodyFrequency = f;

    // 2. The pulse envelope replaces the pulses: it softens the trigger's square edges.
    const auto pulseAttack = one_pole_coefficient (params.pulse_attack->get_modulated_value(), fs);
    const auto pulseRelease = one_pole_coefficient (params.pulse_decay->get_modulated_value(), fs);
    for (int i = 0; i < numSamples; ++i)
        data[i] = snare_follow (pulseEnvelope, std::abs (data[i]), pulseAttack, pulseRelease);

    // 3. Body output and pitch multiplier.
    const auto padded = round_up_to_four (numSamples);
    auto* body = blockArena != nullptr ? blockArena->allocate<float> (padded, 16) : nullptr;
    auto* pitch = blockArena != nullptr ? blockArena->allocate<float> (padded, 16) : nullptr;
    if (body == nullptr || pitch == nullptr)
    {
        internalBlock.clear();
        return;
    }

    // 4. The pitch dip: 1 + scale x a fast-attack follower of the pulse envelope, at least 1.
    const auto pitchAttack = one_pole_coefficient (pitchAttackMs, fs);
    const auto pitchRelease = one_pole_coefficient (params.pitchmod_decay->get_modulated_value(), fs);
    for (int i = 0; i < numSamples; ++i)
        pitch[i] = snare_follow (pitchEnvelope, std::abs (data[i]), pitchAttack, pitchRelease);
    juce::FloatVectorOperations::multiply (pitch, params.pitchmod_scale->get_modulated_value(), numSamples);
    juce::FloatVectorOperations::add (pitch, 1.0f, numSamples);

    // 5., 6. The body control sets both the ring (shunt resistor) and the feedback.
    const auto bodyControl = params.snare_decay->get_modulated_value();
    const auto feedbackGain = bodyFeedbackGain (bodyControl);
    const auto shunt = bodyResistance (bodyControl);
    toneDamp.setParameters (params.tone_damp->get_modulated_value(), 1.0f, 0.01f);

    // 7.-9. The body, re-tuned every 16 samples to f / m (the hit pulls the pitch down), and the
    // overtone, on one tuning for the block, in one loop: two recursions whose chains the
    // processor overlaps. The overtone takes the pitch buffer's place once the body has read it.
    overtoneResonator.setComponentParameters (shunt, tuningCapacitance ((f * overtoneDetune) * snareBTwoPi * overtoneSpread, shunt), 0.0f);
    auto* const overtone = pitch;
    for (int start = 0; start < numSamples; start += retuneInterval)
    {
        const auto end = std::min (numSamples, start + retuneInterval);
        bodyResonator.setComponentParameters (shunt, tuningCapacitance (snareBTwoPi * f / pitch[start], shunt), 0.0f);
        for (int i = start; i < end; ++i)
        {
            const auto damped = toneDamp.processSample (feedbackSample);
            const auto u = bodyResonator.processSample (data[i] + feedbackGain * damped);
            feedbackSample = fastAsinh (u);
            body[i] = 2.0f * feedbackSample;

            const auto v = overtoneResonator.processSample (data[i]);
            overtone[i] = v / std::sqrt (v * v + 1.0f);
        }
    }

    // 10., 11. The wires, half level, with the noise low cut.
    loadNoiseSettings();
    const auto wires = noise.processBlock (chowdsp::BufferView<const float> { internalBlock }, *blockArena);
    if (wires.getNumChannels() > 0)
        juce::FloatVectorOperations::multiply (data, wires.getReadPointer (0), snareBWiresGain, numSamples);
    else
        juce::FloatVectorOperations::clear (data, numSamples);
    noiseLowCut.setCutoffAndQ (params.noise_low_cut->get_modulated_value(), 1.0f);
    noiseLowCut.processBlock (data, numSamples);

    // 12., 13. Sum and tone low cut.
    juce::FloatVectorOperations::add (data, body, numSamples);
    juce::FloatVectorOperations::add (data, overtone, numSamples);
    toneLowCut.setCutoffAndQ (params.tone_low_cut->get_modulated_value(), 0.70710677f);
    toneLowCut.processBlock (data, numSamples);
}

void SnareVoiceB::processAfterRepitch (const chowdsp::BufferView<float>& block)
{
    if (block.getNumChannels() > 0)
        algebraic_soft_clip (block.getWritePointer (0), block.getNumSamples(), 2.0f);
}
} // namespace vamba::dsp
