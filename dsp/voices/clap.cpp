#include "dsp/voices/clap.h"

#include <algorithm>
#include <cmath>

#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/maths/algebraic_soft_clip.h"
#include "dsp/kit/maths/simd4.h"
#include "dsp/kit/smoothing/one_pole_coefficient.h"

namespace vamba::dsp
{
namespace
{
    /** One attack/release follower step: the envelope moves toward x by the attack share while x
        is above it, by the release share otherwise. */
    inline float follow (float& envelope, float x, float attack, float release) noexcept
    {
        envelope += (x > envelope ? attack : release) * (x - envelope);
        return envelope;
    }

    /** asinh of every sample, four at a time: it keeps a soft pulse nearly linear and tames a
        hot one, so the hands' envelopes grow with velocity but never run away. */
    void shapeTrigger (float* data, int numSamples) noexcept
    {
        int n = 0;
        for (; n + 4 <= numSamples; n += 4)
            xsimd::asinh (float4::load_unaligned (data + n)).store_unaligned (data + n);
        for (; n < numSamples; ++n)
            data[n] = std::asinh (data[n]);
    }
} // namespace

// ---- hands ---------------------------------------------------------------------------------------

float ClapHands::followerCoefficient (float timeMs, float sampleRate) noexcept
{
    return 1.0f - one_pole_coefficient (timeMs, sampleRate);
}

ClapHands::HandDelays ClapHands::computeHandDelays (int numHands, float spreadMs, float sampleRate, const GapRatios& gapRatios) noexcept
{
    numHands = std::clamp (numHands, 2, maxHands);
    const auto spacing = spreadMs * 0.001f * sampleRate / static_cast<float> (numHands - 1);
    const auto limit = [] (float d) { return std::clamp (d, 1.0f, static_cast<float> (delayLineLength - 1)); };

    HandDelays delays {};
    auto d = spacing;
    for (int k = 1; k <= numHands - 2; ++k)
    {
        delays[(size_t) k - 1] = limit (d);
        d += spacing * gapRatios[(size_t) k - 1];
    }
    delays[(size_t) numHands - 2] = limit (d);
    return delays;
}

void ClapHands::prepare (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

void ClapHands::reset() noexcept
{
    delayLine.fill (0.0f);
    writeIndex = 0;
    earlyEnvelopes.fill (0.0f);
    lateEnvelope = 0.0f;
}

void ClapHands::process (const float* shaped, float* gate, float* work, int numSamples) noexcept
{
    const auto numHands = std::clamp (settings.numHands, 2, maxHands);
    const auto numMiddle = numHands - 2;
    const auto attack = followerCoefficient (settings.earlyAttackMs, sampleRate);
    const auto release = followerCoefficient (settings.earlyDecayMs, sampleRate);

    // The first hand, undelayed; `work` holds its envelope on the way to the gate.
    for (int i = 0; i < numSamples; ++i)
    {
        work[i] = follow (earlyEnvelopes[0], std::abs (shaped[i]), attack, release);
        gate[i] = work[i] * work[i];
    }

    // Read positions as floats, moving down with the write index; only their whole part reads.
    const auto delays = computeHandDelays (numHands, settings.spreadMs, sampleRate, settings.gapRatios);
    constexpr auto length = static_cast<float> (delayLineLength);
    std::array<float, maxHands - 1> positions {};
    for (int h = 0; h <= numMiddle; ++h)
        positions[(size_t) h] = std::fmod (static_cast<float> (writeIndex) + delays[(size_t) h], length);

    // A position just below a whole number can round up to 8192 when it wraps: the mask keeps
    // that read inside the line (it is position 0, as the modulo means).
    auto readAt = [this] (float position) { return delayLine[(size_t) (static_cast<int> (position) & (delayLineLength - 1))]; };
    auto moveDown = [length] (float& position)
    {
        position -= 1.0f;
        if (position < 0.0f)
            position += length;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        for (int k = 1; k <= numMiddle; ++k)
        {
            auto& position = positions[(size_t) k - 1];
            const auto x = readAt (position);
            const auto e = follow (earlyEnvelopes[(size_t) k], std::abs (x), attack, release);
            gate[i] += e * e;
            moveDown (position);
        }

        auto& lastPosition = positions[(size_t) numMiddle];
        work[i] = readAt (lastPosition);
        moveDown (lastPosition);

        delayLine[(size_t) writeIndex] = shaped[i];
        writeIndex = writeIndex == 0 ? delayLineLength - 1 : writeIndex - 1;
    }

    // The last hand: its own, usually longer, follower times give the clap its tail.
    const auto lateAttack = followerCoefficient (settings.lateAttackMs, sampleRate);
    const auto lateRelease = followerCoefficient (settings.lateDecayMs, sampleRate);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto e = follow (lateEnvelope, std::abs (work[i]), lateAttack, lateRelease);
        gate[i] += e * e;
    }
}

// ---- voice ---------------------------------------------------------------------------------------

ClapVoice::ClapVoice (ClapParams& clapParams, ConstructionArena* constructionArena)
    : DrumVoice (clapParams.mixer,
                 placeEffectsChain<SnareClapEffectsChain> (constructionArena, clapParams.effects)),
      params (clapParams)
{
}

DrumVoice::VoiceParameters ClapVoice::getVoiceParameters() const
{
    return getVoiceParams (params);
}

DrumVoice::TweakGroups ClapVoice::getVoiceTweakParameters() const
{
    TweakGroups groups;
    groups.push_back ({ "resonator", { params.res_rmult.get(), params.resonatorRfb.get() } });
    groups.push_back ({ "hands", { params.hands_off[0].get(), params.hands_off[1].get(), params.hands_off[2].get(), params.hands_off[3].get() } });
    groups.push_back ({ "envelope", { params.env_early_att.get(), params.env_late_att.get() } });
    return groups;
}

DrumVoice* ClapVoice::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<ClapVoice> (voiceArena, params, constructionArena);
}

int ClapVoice::roundHandCount (float value) noexcept
{
    // nearbyint rounds halves to even in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    return std::clamp (static_cast<int> (std::nearbyint (value)), 2, ClapHands::maxHands);
}

void ClapVoice::readParameters() noexcept
{
    auto& s = hands.settings;
    s.numHands = roundHandCount (params.numHands->get_modulated_value());
    s.spreadMs = params.spread->get_modulated_value();
    s.earlyDecayMs = params.early_decay->get_modulated_value();
    s.lateDecayMs = params.late_decay->get_modulated_value();
    s.earlyAttackMs = params.env_early_att->get_modulated_value();
    s.lateAttackMs = params.env_late_att->get_modulated_value();
    for (size_t k = 0; k < params.hands_off.size(); ++k)
        s.gapRatios[k + 1] = params.hands_off[k]->get_modulated_value();
}

size_t ClapVoice::prepare (double newSampleRate, int maxBlockSize)
{
    readParameters();
    modelRate = static_cast<float> (newSampleRate);
    hands.prepare (modelRate);
    resonator.prepare (modelRate);
    return 2 * sizeof (float) * round_up_to_four (maxBlockSize);
}

void ClapVoice::resetVoice()
{
    resonator.reset();
    hands.reset();
}

void ClapVoice::tuneResonator() noexcept
{
    // The clap's pitch is its resonator's tuning, unsnapped: f = 1 / (2 pi C sqrt (Rfb Rg)).
    const auto f0 = params.resfreq->get_modulated_value();
    const auto rfb = params.resonatorRfb->get_modulated_value();
    const auto rg = baseShuntResistance * std::exp2 (2.0f * params.res_rmult->get_modulated_value());
    const auto capacitance = 1.0f / (6.2831855f * f0 * std::sqrt (rfb * rg));
    resonator.setComponentParameters (rfb, rg, capacitance);
}

void ClapVoice::processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    if (block.getNumChannels() == 0 || numSamples == 0)
        return;

    auto* data = block.getWritePointer (0);
    shapeTrigger (data, numSamples);
    readParameters();

    auto* gate = scratch.allocate<float> (round_up_to_four (numSamples), 16);
    auto* work = scratch.allocate<float> (round_up_to_four (numSamples), 16);
    if (gate == nullptr || work == nullptr)
    {
        block.clear();
        return;
    }

    hands.process (data, gate, work, numSamples);

    for (int i = 0; i < numSamples; ++i)
        data[i] = noise.nextBipolar();

    tuneResonator();
    for (int i = 0; i < numSamples; ++i)
        data[i] = resonator.processSample (data[i]) * gate[i];

    algebraic_soft_clip (data, numSamples, softClipGain);
}
} // namespace vamba::dsp
