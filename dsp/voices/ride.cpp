/*
 * Renders the ride as a repitched core. processVoiceRepitched follows the held trigger pulses with
 * an envelope and raises it to the fourth power. That gain multiplies a tone built by
 * renderBellAndNoise from a filtered bell oscillator plus filtered, differenced pink noise, each
 * with its own gain ramp. An attack fader keyed on the trigger's first pulse and an output filter
 * come last. Every temporary buffer comes from the block arena the repitch frame lends and is
 * rewound before the function returns.
 */
#include "dsp/voices/ride.h"

#include <algorithm>
#include <cmath>

#include "dsp/effects/cymbal_effects_chain.h"
#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/maths/fast_db.h"
#include "dsp/kit/smoothing/one_pole_coefficient.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
namespace
{
    /** Level trims of the hiss: 1 / 0.816 on the pink noise, 1 / 0.705 after its first difference. */
    constexpr float pinkNormalise = 1.2254902f;
    constexpr float differenceNormalise = 1.4184397f;
} // namespace

RideVoice::RideVoice (RideParams& rideParams, ConstructionArena* constructionArena)
    : RepitchedDrumVoice (rideParams.mixer,
                          placeEffectsChain<CymbalEffectsChain> (constructionArena, rideParams.effects),
                          rideParams.repitch),
      params (rideParams)
{
    bell.restart();
}

DrumVoice::VoiceParameters RideVoice::getVoiceParameters() const
{
    // Chosen by hand: the repitch amount lives in its own group, which the registration walk skips.
    return { params.repitch.repitch.get(), params.decay.get(), params.ring.get(), params.noise_cutoff.get(), params.cutoff.get() };
}

DrumVoice::TweakGroups RideVoice::getVoiceTweakParameters() const
{
    TweakGroups groups;
    groups.push_back ({ "bell", { params.ring_osc.get(), params.ring_cutoff.get() } });
    groups.push_back ({ "noise", { params.attack.get(), params.noise_q.get(), params.noise_level.get() } });
    return groups;
}

DrumVoice* RideVoice::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<RideVoice> (voiceArena, params, constructionArena);
}

// Maps the 0..1 ring value through the level range into decibels, then converts it to a linear
// gain.
float RideVoice::bellGain (float ring) const noexcept
{
    return fast_db_to_gain (params.ring_level_range.convertFrom0to1 (ring));
}

void RideVoice::prepareRepitched (const juce::dsp::ProcessSpec& spec)
{
    // The core runs at the host rate; only its block grows with the repitch factor.
    modelRate = static_cast<float> (spec.sampleRate);
    hostRate = modelRate;
    const auto capacity = static_cast<int> (spec.maximumBlockSize);

    pink.reset();
    differentiatorMemory = 0.0f;

    noiseFilter.prepare (spec.sampleRate);
    // Both levels start at their controls' gains: a first hit after preparation does not glide in from silence.
    noiseLevel.prepare (spec.sampleRate, capacity, false);
    noiseLevel.reset (fast_db_to_gain (params.noise_level->get_modulated_value()));

    bell.sampleRate = modelRate;
    bell.restart();
    bellFilter.prepare (spec.sampleRate);
    bellLevel.prepare (spec.sampleRate, capacity, false);
    bellLevel.reset (bellGain (params.ring->get_modulated_value()));
    outputFilter.prepare (spec.sampleRate);

    // hostRate equals modelRate here, because the core is not resampled internally.
    fader.prepare (hostRate);

    // The tone, the noise and one level ramp at a time.
    scratchBytes = 3u * sizeof (float) * round_up_to_four (capacity);
}

void RideVoice::resetRepitched()
{
    pink.reset();
    differentiatorMemory = 0.0f;
    envelope = 0.0f;
    noiseFilter.reset();
    bellFilter.reset();
    outputFilter.reset();
    bell.restart();
    fader.setFinished();
    bellLevel.reset (bellGain (params.ring->get_modulated_value()));
    noiseLevel.reset (fast_db_to_gain (params.noise_level->get_modulated_value()));
}

void RideVoice::renderBellAndNoise (float* out, int numSamples) noexcept
{
    auto& arena = *blockArena;
    const auto padded = round_up_to_four (numSamples);
    // Everything allocated after this mark is freed again on return; the caller's tone buffer
    // predates it and so survives.
    const auto start = arena.get_bytes_used();

    bell.setFrequency (params.ring_osc->get_modulated_value());
    for (int n = 0; n < numSamples; ++n)
        out[n] = bell.step();
    // The kit's filter holds the cutoff to 0.49 fs, so the bell's 20 kHz top stays stable at 32 kHz.
    bellFilter.setCutoffAndQ (params.ring_cutoff->get_modulated_value(), 0.70710677f);
    bellFilter.processBlock (out, numSamples);

    // If the ramp cannot be allocated, the bell keeps unit gain and its level ramp does not
    // advance this block.
    if (auto* ramp = arena.allocate<float> (padded, 16))
    {
        bellLevel.process (bellGain (params.ring->get_modulated_value()), numSamples, ramp);
        vec::apply_gain (out, out, bellLevel.getRamp(), bellLevel.getCurrentValue(), numSamples);
    }
    // Freeing the bell ramp first lets the hiss and the noise ramp reuse those bytes, so at most
    // three buffers are ever live.
    arena.rewind (start);

    auto* hiss = arena.allocate<float> (padded, 16);
    if (hiss == nullptr)
        return;
    for (int n = 0; n < numSamples; ++n)
    {
        const auto x = pink.processSample() * pinkNormalise;
        // The first difference x[n] - x[n-1] lifts the pink spectrum's high end.
        hiss[n] = (x - differentiatorMemory) * differenceNormalise;
        differentiatorMemory = x;
    }
    noiseFilter.setCutoffAndQ (clamp_cutoff (params.noise_cutoff->get_modulated_value(), modelRate), params.noise_q->get_modulated_value());
    noiseFilter.processBlock (hiss, numSamples);

    if (auto* ramp = arena.allocate<float> (padded, 16))
    {
        noiseLevel.process (fast_db_to_gain (params.noise_level->get_modulated_value()), numSamples, ramp);
        vec::apply_gain (hiss, hiss, noiseLevel.getRamp(), noiseLevel.getCurrentValue(), numSamples);
    }
    // If the noise ramp was missing, the hiss is added at unit gain.
    vec::add (out, out, hiss, numSamples);
    arena.rewind (start);
}

void RideVoice::processVoiceRepitched (const chowdsp::BufferView<float>& internalBlock)
{
    const auto numSamples = internalBlock.getNumSamples();
    if (internalBlock.getNumChannels() == 0 || numSamples == 0)
        return;
    auto* data = internalBlock.getWritePointer (0);

    auto* tone = blockArena != nullptr ? blockArena->allocate<float> (round_up_to_four (numSamples), 16) : nullptr;
    if (tone == nullptr)
    {
        // An arena smaller than the prepared need: silence rather than an overrun.
        vec::clear (data, numSamples);
        return;
    }
    const auto afterTone = blockArena->get_bytes_used();
    // Clears the padded tail as well, so the whole aligned buffer holds defined values.
    vec::clear (tone, (int) round_up_to_four (numSamples));
    renderBellAndNoise (tone, numSamples);

    const auto attack = one_pole_coefficient (attackMs, modelRate);
    const auto release = one_pole_coefficient (params.decay->get_modulated_value(), modelRate);
    for (int n = 0; n < numSamples; ++n)
    {
        const auto x = std::abs (data[n]);
        // Rising input uses the attack coefficient and falling input uses the decay. With c =
        // 0.99, a pulse of 1 on a resting envelope lifts it to 0.01.
        const auto c = x > envelope ? attack : release;
        envelope += (1.0f - c) * (x - envelope);
        const auto e2 = envelope * envelope;
        // The fourth power steepens the tail: an envelope of 0.5 gives 0.0625.
        data[n] = tone[n] * (e2 * e2) * outputGain;
    }

    // Converts the attack time to samples: 5 ms at 48 kHz is 240 samples.
    fader.setFadeLength (static_cast<int> (params.attack->get_modulated_value() * 0.001f * hostRate));
    const auto gains = fader.processBlock (trigger->firstPulseOffset, numSamples, *blockArena);
    // An empty gain view, when the fader could not allocate, leaves the block unfaded.
    if (gains.getNumChannels() > 0)
        vec::multiply (data, data, gains.getReadPointer (0), numSamples);
    // This frees only the fader's gains; the tone buffer is left for the frame's own rewind.
    blockArena->rewind (afterTone);

    // The output filter runs on the internal block, before the sample-rate converter.
    outputFilter.setCutoffAndQ (clamp_cutoff (params.cutoff->get_modulated_value(), modelRate), 0.70710677f);
    outputFilter.processBlock (data, numSamples);
}
} // namespace vamba::dsp
