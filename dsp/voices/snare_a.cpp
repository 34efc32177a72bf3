/*
 * Renders the modal snare inside the repitch frame. Each internal block's trigger pulses drive
 * three parts: two envelope-followed sine modes for the body, two enveloped sawtooth oscillators
 * for the knock, and the wires' noise. These are summed in place, high-passed and soft clipped.
 * Noise and mode settings are reloaded from the modulated parameters at the start of every block.
 * The block arena lends temporary buffers for the low and high modes, and the high modes' buffer
 * is rewound before the noise runs so the noise can reuse that space. While the voice is silent,
 * the high-pass is kept settled on the noise floor.
 */
#include "dsp/voices/snare_a.h"

#include <algorithm>
#include <cmath>

#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/maths/algebraic_soft_clip.h"
#include "dsp/kit/maths/fast_db.h"
#include "dsp/kit/maths/simd4.h"

namespace vamba::dsp
{
namespace
{
    /** x <- asinh (x) gain, four samples at a time: rounds the modes' peaks without a hard knee. */
    void asinhScaled (float* data, int numSamples, float gain) noexcept
    {
        int n = 0;
        for (; n + 4 <= numSamples; n += 4)
            (xsimd::asinh (float4::load_unaligned (data + n)) * float4 (gain)).store_unaligned (data + n);
        // The scalar tail for counts that are not a multiple of four: 10 samples give two vector
        // steps and two single ones.
        for (; n < numSamples; ++n)
            data[n] = std::asinh (data[n]) * gain;
    }

    /** The rising sawtooth of both high modes: phase - pi in -pi..pi becomes -1..1. */
    float rampWave (float x) { return x / juce::MathConstants<float>::pi; }

    /** The envelopes' fixed fast attack, 0.01 ms. */
    constexpr float fastAttackMs = 0.01f;
    /** The wires' share of the core, ahead of the output high-pass. */
    constexpr float snareAWiresGain = 0.25f;
} // namespace

// ---- high modes ----------------------------------------------------------------------------------

size_t SnareExtraModes::prepare (double newSampleRate, int maxBlockSize)
{
    // Kept for the envelope coefficients that process derives every block.
    sampleRate = static_cast<float> (newSampleRate);
    const juce::dsp::ProcessSpec spec { newSampleRate, static_cast<juce::uint32> (maxBlockSize), 1 };
    osc1.prepare (spec);
    osc2.prepare (spec);
    // With no table size given, JUCE evaluates the wave on every sample rather than reading a
    // lookup table.
    osc1.initialise ([] (float x) { return rampWave (x); });
    osc2.initialise ([] (float x) { return rampWave (x); });
    // A glide, as every frequency change of these oscillators is: on the first preparation it
    // starts from JUCE's 440 Hz and plays out over the first hit.
    osc1.setFrequency (186.0f);
    osc2.setFrequency (335.0f);
    envelope = 0.0f;
    // One float buffer padded to a multiple of four: 513 samples become 516 floats, 2064 bytes.
    return sizeof (float) * round_up_to_four (maxBlockSize);
}

// Leaves freq1 and freq2 and the oscillators' targets as they are, so the next block keeps its
// tuning.
void SnareExtraModes::reset() noexcept
{
    osc1.reset();
    osc2.reset();
    envelope = 0.0f;
}

void SnareExtraModes::process (const float* pulses, float* out, int numSamples) noexcept
{
    // Set every block from the loaded parameters, so a change between blocks glides instead of
    // jumping.
    osc1.setFrequency (freq1);
    osc2.setFrequency (freq2);

    // A one-channel block over out, so both JUCE oscillators work straight on the caller's buffer.
    float* channels[] = { out };
    juce::dsp::AudioBlock<float> block { channels, 1, static_cast<size_t> (numSamples) };
    const juce::dsp::ProcessContextReplacing<float> context { block };
    osc1.process (context); // each adds its wave to what the block holds
    osc2.process (context);

    // The attack stays fixed and only the release follows the decay parameter, in ms.
    const auto attackPole = one_pole_coefficient (fastAttackMs, sampleRate);
    const auto releasePole = one_pole_coefficient (decay, sampleRate);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto e = snare_follow (envelope, std::abs (pulses[i]), attackPole, releasePole);
        const auto e2 = e * e;
        const auto e4 = e2 * e2;
        // The eighth power shortens the ring sharply: an envelope of 0.5 leaves a gain of 1/256,
        // about 0.004.
        out[i] *= e4 * e4;
    }

    // Two full sawtooths can sum to about 2; asinh (2) x 0.25 is about 0.36, so the peaks are
    // rounded and scaled down together.
    asinhScaled (out, numSamples, 0.25f);
    juce::FloatVectorOperations::multiply (out, fast_db_to_gain (level), numSamples);
}

// ---- voice ---------------------------------------------------------------------------------------

SnareVoiceA::SnareVoiceA (SnareAParams& snareParams, ConstructionArena* constructionArena)
    : RepitchedDrumVoice (snareParams.mixer,
                          placeEffectsChain<SnareClapEffectsChain> (constructionArena, snareParams.effects),
                          snareParams.repitch),
      params (snareParams)
{
}

DrumVoice::VoiceParameters SnareVoiceA::getVoiceParameters() const
{
    // Chosen by hand: the repitch amount lives in its own group, which the registration walk skips.
    return { params.snare_size.get(), params.repitch.repitch.get(), params.snare_decay01.get(), params.noise_decay.get(), params.noise_level.get() };
}

// Three groups of four controls each, in the order shown on screen.
DrumVoice::TweakGroups SnareVoiceA::getVoiceTweakParameters() const
{
    TweakGroups groups;
    groups.push_back ({ "noise", { params.noise_cutoff.get(), params.noise_sizzle.get(), params.noise_attack.get(), params.noise_q.get() } });
    groups.push_back ({ "low modes", { params.modes01_range.get(), params.modes01_m1mult.get(), params.modes01_pitch.get(), params.modes01_pitchspeed.get() } });
    groups.push_back ({ "high modes", { params.exmodes_f0.get(), params.exmodes_f1.get(), params.exmodes_decay.get(), params.exmodes_level.get() } });
    return groups;
}

// Builds another voice of this type on the same parameters inside voiceArena.
DrumVoice* SnareVoiceA::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<SnareVoiceA> (voiceArena, params, constructionArena);
}

// Called before prepare, on reset, while inactive and at the start of every block, so the noise
// always runs on the current modulated values.
void SnareVoiceA::loadNoiseSettings() noexcept
{
    noise.cutoff = params.noise_cutoff->get_modulated_value();
    noise.decay = params.noise_decay->get_modulated_value();
    noise.scale = params.noise_sizzle->get_modulated_value();
    noise.level = params.noise_level->get_modulated_value();
    noise.attack = params.noise_attack->get_modulated_value();
    noise.q = params.noise_q->get_modulated_value();
}

void SnareVoiceA::loadModeSettings() noexcept
{
    modeRange = params.modes01_range->get_modulated_value();
    modeRatio = params.modes01_m1mult->get_modulated_value();
    pitchDepth = params.modes01_pitch->get_modulated_value();
    pitchTime = params.modes01_pitchspeed->get_modulated_value();
    size = params.snare_size->get_modulated_value();
    ring = params.snare_decay01->get_modulated_value();
    extraModes.freq1 = params.exmodes_f0->get_modulated_value();
    extraModes.freq2 = params.exmodes_f1->get_modulated_value();
    extraModes.decay = params.exmodes_decay->get_modulated_value();
    extraModes.level = params.exmodes_level->get_modulated_value();
}

void SnareVoiceA::prepareRepitched (const juce::dsp::ProcessSpec& spec)
{
    const auto maxBlockSize = static_cast<int> (spec.maximumBlockSize);
    // Cleared first because both the noise and the high modes add their needs to it.
    scratchBytes = 0;
    loadNoiseSettings();
    scratchBytes += noise.prepare (spec.sampleRate, maxBlockSize);

    modeRate = static_cast<float> (spec.sampleRate);
    for (auto* mode : { &mode1, &mode2 })
    {
        // The rate must be set before any setFrequency, which divides by it.
        mode->sampleRate = modeRate;
        mode->restart();
    }
    ampEnv = pitchEnv = 0.0f;

    scratchBytes += extraModes.prepare (spec.sampleRate, maxBlockSize);

    outputHighpass.prepare (spec.sampleRate);
    // Q of 1/sqrt 2 gives a Butterworth response with no bump at the 80 Hz corner.
    outputHighpass.setCutoffAndQ (80.0f, 0.70710677f);
}

void SnareVoiceA::resetRepitched()
{
    loadNoiseSettings();
    noise.reset();
    mode1.restart();
    mode2.restart();
    ampEnv = pitchEnv = 0.0f;
    extraModes.reset();
    outputHighpass.reset();
}

void SnareVoiceA::updateParametersInactive (int numSamples, ScratchArena scratch)
{
    RepitchedDrumVoice::updateParametersInactive (numSamples, scratch);
    loadNoiseSettings();
    noise.updateInactive (numSamples);

    // Silent, the core gives only the wires' floor. The high-pass waits settled on it, or the next
    // hit would start with the floor's step at the start of its block, ahead of the hit itself.
    outputHighpass.settleAt (snareAWiresGain * noise.restLevel());
}

void SnareVoiceA::renderLowModes (const float* pulses, float* out, int numSamples) noexcept
{
    // Size 1 puts the body at 150 Hz, size 0 at the range frequency, geometrically between.
    const auto f1 = modeBase * std::pow (modeRange / modeBase, 1.0f - size);
    // With range 250 and size 0.5, f1 is 150 x sqrt (250/150), about 194 Hz, and f2 at ratio 1.95
    // is about 378 Hz.
    const auto f2 = modeRatio * f1;

    const auto attack = one_pole_coefficient (fastAttackMs, modeRate);
    const auto pitchRise = one_pole_coefficient (pitchTime, modeRate);
    // With a pitch time of 4 ms the fall takes 10 ms.
    const auto pitchFall = one_pole_coefficient (2.5f * pitchTime, modeRate);
    const auto release = one_pole_coefficient (ring, modeRate);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = std::abs (pulses[i]);
        // Depth 13 with the pitch envelope at 0.1 gives m = 2.3, lifting both modes to 2.3 times
        // their rest tuning on this sample.
        const auto m = 1.0f + pitchDepth * snare_follow (pitchEnv, x, pitchRise, pitchFall);
        mode1.setFrequency (f1 * m);
        mode2.setFrequency (f2 * m);
        // The overtone enters at a quarter of the body's level.
        const auto y = mode1.step() + 0.25f * mode2.step();

        const auto e = snare_follow (ampEnv, x, attack, release);
        const auto e2 = e * e;
        // The body is gated by the fourth power of its envelope, so it dies away more slowly than
        // the high modes' eighth power.
        out[i] = y * e2 * e2;
    }

    asinhScaled (out, numSamples, 0.75f);
}

// On entry, channel 0 holds the trigger pulses. They are read by the low modes, the high modes and
// the noise before being overwritten by the output.
void SnareVoiceA::processVoiceRepitched (const chowdsp::BufferView<float>& internalBlock)
{
    const auto numSamples = internalBlock.getNumSamples();
    if (internalBlock.getNumChannels() == 0 || numSamples == 0)
        return;

    auto* data = internalBlock.getWritePointer (0);
    loadNoiseSettings();
    loadModeSettings();

    // With no arena, or an exhausted one, the block is left silent, and none of the voice's
    // envelopes or oscillators advance.
    auto* lowModes = blockArena != nullptr ? blockArena->allocate<float> (round_up_to_four (numSamples), 16) : nullptr;
    if (lowModes == nullptr)
    {
        internalBlock.clear();
        return;
    }
    // Zeroes the padding as well, so the four-wide asinh pass never reads stale values past
    // numSamples.
    std::fill_n (lowModes, round_up_to_four (numSamples), 0.0f);
    renderLowModes (data, lowModes, numSamples);

    // The high modes' buffer is given back as soon as it is summed in.
    const auto afterLowModes = blockArena->get_bytes_used();
    // If this allocation fails, the block simply goes without its high modes.
    if (auto* highModes = blockArena->allocate<float> (round_up_to_four (numSamples), 16))
    {
        std::fill_n (highModes, round_up_to_four (numSamples), 0.0f);
        extraModes.process (data, highModes, numSamples);
        juce::FloatVectorOperations::add (lowModes, highModes, numSamples);
    }
    blockArena->rewind (afterLowModes);

    // The noise still reads the pulses from data, which is why data is overwritten only after this
    // call.
    const auto wires = noise.processBlock (chowdsp::BufferView<const float> { internalBlock }, *blockArena);
    if (wires.getNumChannels() > 0)
        juce::FloatVectorOperations::multiply (data, wires.getReadPointer (0), snareAWiresGain, numSamples);
    else
        juce::FloatVectorOperations::clear (data, numSamples);
    juce::FloatVectorOperations::add (data, lowModes, numSamples);

    // Removes DC and rumble from the summed core, including the wires' constant floor.
    outputHighpass.processBlock (data, numSamples);
    // Gain 2.5 drives the sum into the clip's curve before it leaves the voice.
    algebraic_soft_clip (data, numSamples, softClipGain);
}
} // namespace vamba::dsp
