/*
 * Renders the closed "hat a" voice. Trigger pulses in the block become an envelope. Six summed
 * squares are rung through the resonator and rectified, and their product with the envelope is
 * high-passed and scaled. `bankFrequencies` recomputes the lane frequencies from tone and pitch
 * each block. `prepare` reports the single float buffer of scratch that `processVoiceBuffer`
 * borrows and returns within a block.
 */
#include "dsp/voices/hat_a.h"

#include <algorithm>
#include <cmath>

#include "dsp/effects/hat_effects_chain.h"
#include "dsp/kit/buffers/round_up_to_four.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
namespace
{
    // Square frequencies: base + slope * t per lane, t = 8 tone^0.1. Bank B's last two lanes are 0.
    alignas (16) constexpr float bankABase[4] { 244.4f, 304.6f, 364.5f, 412.1f };
    alignas (16) constexpr float bankASlope[4] { -39.09999f, -0.20001221f, 4.899994f, 110.19998f };
    alignas (16) constexpr float bankBBase[4] { 432.4f, 604.1f, 0.0f, 0.0f };
    alignas (16) constexpr float bankBSlope[4] { 108.00003f, 195.90002f, 0.0f, 0.0f };

    constexpr float minSquareHz = 10.0f;
    constexpr float maxSquareHz = 20000.0f;
} // namespace

template <HatMode mode>
HatVoiceA<mode>::HatVoiceA (HatAParams<mode>& voiceParams, ConstructionArena* constructionArena)
    : DrumVoice (voiceParams.mixer,
                 placeEffectsChain<HatEffectsChain> (constructionArena, voiceParams.effects)),
      params (voiceParams)
{
    // Envelope times used only until the first block, which replaces them with pulse_attack and
    // decay.
    follower.setParameters (1.0f, 25.0f);
}

template <HatMode mode>
DrumVoice::VoiceParameters HatVoiceA<mode>::getVoiceParameters() const
{
    return getVoiceParams (params);
}

template <HatMode mode>
DrumVoice::TweakGroups HatVoiceA<mode>::getVoiceTweakParameters() const
{
    TweakGroups groups;
    groups.push_back ({ "resonator", { params.res_rmult.get(), params.res_rfb.get() } });
    return groups;
}

template <HatMode mode>
DrumVoice* HatVoiceA<mode>::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<HatVoiceA<mode>> (voiceArena, params, constructionArena);
}

template <HatMode mode>
std::array<float4, 2> HatVoiceA<mode>::bankFrequencies (float toneValue, float pitchValue) noexcept
{
    // At pitch -1 the factor is 1; at pitch 1 it is 2.4494898 squared, about 6.
    const auto pitchFactor = std::pow (2.4494898f, pitchValue + 1.0f);
    // tone^0.1 climbs steeply near zero: tone 0 gives t = 0, so only the base frequencies remain,
    // and tone 1 gives t = 8.
    const auto t = float4 (8.0f * std::pow (toneValue, 0.1f));
    const auto frequencies = [&] (const float* base, const float* slope)
    {
        const auto f = (float4::load_aligned (base) + float4::load_aligned (slope) * t) * float4 (pitchFactor);
        // The clip sends bank B's zero lanes to 10 Hz; at tone 1 and pitch -1, bank A's fourth
        // lane gives 412.1 + 110.2 * 8, about 1293.7 Hz.
        return xsimd::clip (f, float4 (minSquareHz), float4 (maxSquareHz));
    };
    return { frequencies (bankABase, bankASlope), frequencies (bankBBase, bankBSlope) };
}

template <HatMode mode>
size_t HatVoiceA<mode>::prepare (double newSampleRate, int maxBlockSize)
{
    const auto fs = static_cast<float> (newSampleRate);
    follower.prepare (fs, maxBlockSize);
    bankA.prepare (fs);
    bankB.prepare (fs);
    highPass.prepare (newSampleRate);
    resonator.prepare (fs);
    // Scratch need in bytes is one float per sample, rounded up to four: a 510-sample block asks
    // for 512 floats, 2048 bytes.
    return sizeof (float) * round_up_to_four (maxBlockSize);
}

template <HatMode mode>
void HatVoiceA<mode>::resetVoice()
{
    follower.reset();
    bankA.reset();
    bankB.reset();
    highPass.reset();
    resonator.reset();
}

template <HatMode mode>
void HatVoiceA<mode>::setPulseWidth() noexcept
{
    // Read by the trigger when its next block starts: pulses already running keep their length.
    trigger->pulseLengthMs = static_cast<double> (params.pulse_width->get_modulated_value());
}

template <HatMode mode>
void HatVoiceA<mode>::processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    auto* data = block.getWritePointer (0);
    setPulseWidth();

    // The pulses become the envelope: attack while it rises, release once it falls, to the 4th power.
    follower.setParameters (params.pulse_attack->get_modulated_value(), params.decay->get_modulated_value());
    for (int n = 0; n < numSamples; ++n)
    {
        // On entry the block holds the trigger's pulses; the follower reads each one in place
        // before the envelope value overwrites it.
        const auto y = follower.processSample (data[n]);
        const auto y2 = y * y;
        data[n] = y2 * y2;
    }

    // Tone and pitch are read once per block, so frequency changes land on block boundaries.
    tone = params.tone->get_modulated_value();
    pitch = params.pitch->get_modulated_value();
    const auto [frequenciesA, frequenciesB] = bankFrequencies (tone, pitch);
    bankA.setFrequency (frequenciesA);
    bankB.setFrequency (frequenciesB);

    // The mark lets the rewind below hand these bytes back, leaving the arena's fill level as it
    // was on entry.
    const auto mark = scratch.get_bytes_used();
    auto* source = scratch.allocate<float> (round_up_to_four (numSamples), bufferAlignment);
    if (source == nullptr)
    {
        // An arena smaller than the prepared need: the block stays silent rather than overrun.
        vec::clear (data, numSamples);
        return;
    }

    for (int n = 0; n < numSamples; ++n)
    {
        const auto squares = bankA.processSample() + bankB.processSample();
        // hadd folds all eight lanes of both banks into one sample, the two 10 Hz lanes included.
        source[n] = xsimd::hadd (squares);
    }

    resonator.tune (params.brightness->get_modulated_value(), params.res_rmult->get_modulated_value(), params.res_rfb->get_modulated_value());
    for (int n = 0; n < numSamples; ++n)
        source[n] = resonator.processSample (source[n]);

    vec::abs (source, source, numSamples);
    vec::multiply (data, data, source, numSamples);
    // The rewind comes after the last read of source; the high-pass and gain work on data alone.
    scratch.rewind (mark);

    highPass.setCutoffFrequency (params.lo_cut->get_modulated_value());
    highPass.processBlock (data, numSamples);
    vec::scale (data, data, outputGain, numSamples);
}

template <HatMode mode>
void HatVoiceA<mode>::updateParametersInactive (int, ScratchArena)
{
    // While silent only the pulse width is refreshed, so the trigger's next pulse uses the current
    // setting; oscillators and filters do not advance.
    setPulseWidth();
}

// Only the closed mode is instantiated, matching the extern declaration in the header.
template class HatVoiceA<HatMode::Closed>;
} // namespace vamba::dsp
