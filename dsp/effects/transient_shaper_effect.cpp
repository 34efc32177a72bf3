#include "dsp/effects/transient_shaper_effect.h"

#include "dsp/kit/maths/simd4.h"

#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr size_t bufferAlignment = 16;

    /** Bytes of `numBuffers` aligned float buffers of `maxBlockSize` samples taken together: each
        is padded to whole groups of four, or an odd block size would not fit the second one. */
    constexpr size_t scratchBytes (size_t numBuffers, int maxBlockSize) noexcept
    {
        if (maxBlockSize <= 0)
            return 0;
        return numBuffers * (((size_t) maxBlockSize + 3) & ~(size_t) 3) * sizeof (float);
    }

    /** One-pole coefficient of a time constant of `timeMs` at `sampleRate`. */
    float pole_for_ms (float timeMs, float sampleRate) noexcept
    {
        return std::exp (-1.0f / (timeMs * sampleRate * 0.001f));
    }
} // namespace

TransientShaperEffect::~TransientShaperEffect() = default;

size_t TransientShaperEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    sample_rate = (float) sampleRate;
    trans_smoother.prepare (sampleRate, maxBlockSize, false);
    pump_smoother.prepare (sampleRate, maxBlockSize, false);
    env_fast = 0.0f;
    env_slow = 0.0f;
    return scratchBytes (2, maxBlockSize);
}

void TransientShaperEffect::reset()
{
    // Unbound smoothers have no target of their own to jump to: they freeze.
    trans_smoother.reset();
    pump_smoother.reset();
    env_fast = 0.0f;
    env_slow = 0.0f;
}

void TransientShaperEffect::updateParametersInactive()
{
    trans_smoother.reset (params.trans->get_modulated_value());
    pump_smoother.reset (params.pump->get_modulated_value());
}

void TransientShaperEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const int numSamples = block.getNumSamples();
    if (block.getNumChannels() < 1 || numSamples <= 0)
        return;

    auto* control = scratch.allocate<float> ((size_t) numSamples, bufferAlignment);
    const auto controlMark = scratch.get_bytes_used();
    auto* pump = scratch.allocate<float> ((size_t) numSamples, bufferAlignment);
    if (control == nullptr || pump == nullptr)
        return; // an undersized arena leaves the hit unshaped rather than writing through null

    // 15 ms at speed 0 down to 1 ms at speed 1; the slow follower is ten times slower, and both
    // let go five times slower still, so the body reads as "slow" well into the tail.
    const float timeMs = std::pow (15.0f, 1.0f - params.speed->get_modulated_value());
    const float fastAttack = 1.0f - pole_for_ms (timeMs, sample_rate);
    const float slowAttack = 1.0f - pole_for_ms (10.0f * timeMs, sample_rate);
    const float release = 1.0f - pole_for_ms (50.0f * timeMs, sample_rate);

    pump_smoother.process (params.pump->get_modulated_value(), numSamples, pump);

    auto* samples = block.getWritePointer (0);
    float fast = env_fast, slow = env_slow;
    if (pump_smoother.isSmoothing())
    {
        for (int n = 0; n < numSamples; ++n)
        {
            const float x = std::abs (samples[n]);
            fast += (x - fast) * (x > fast ? fastAttack : release);
            slow += (x - slow) * (x > slow ? slowAttack : release);
            control[n] = 2.5f * (fast - (1.0f + pump[n]) * slow);
        }
    }
    else
    {
        const float slowWeight = 1.0f + pump_smoother.getCurrentValue();
        for (int n = 0; n < numSamples; ++n)
        {
            const float x = std::abs (samples[n]);
            fast += (x - fast) * (x > fast ? fastAttack : release);
            slow += (x - slow) * (x > slow ? slowAttack : release);
            control[n] = 2.5f * (fast - slowWeight * slow);
        }
    }
    env_fast = fast;
    env_slow = slow;

    scratch.rewind (controlMark);
    auto* trans = scratch.allocate<float> ((size_t) numSamples, bufferAlignment);
    if (trans == nullptr)
        return;
    trans_smoother.process (params.trans->get_modulated_value(), numSamples, trans);

    // No transients to add: the gain is exactly 1, only the followers had to move on.
    if (! trans_smoother.isSmoothing() && trans_smoother.getCurrentValue() == 0.0f)
        return;

    // Four at a time: the square root and the division round as the single-sample ones do.
    const int groups = numSamples & ~3;
    for (int n = 0; n < groups; n += 4)
    {
        const auto t = float4::load_aligned (control + n);
        const auto gain = float4 (1.0f) + float4::load_aligned (trans + n) * t / xsimd::sqrt (float4 (1.0f) + t * t);
        (float4::load_unaligned (samples + n) * gain).store_unaligned (samples + n);
    }
    for (int n = groups; n < numSamples; ++n)
    {
        const float t = control[n];
        samples[n] *= 1.0f + trans[n] * t / std::sqrt (1.0f + t * t);
    }
}

VoiceEffect::TweakGroups TransientShaperEffect::getTweakParams() const
{
    TweakParams group { "Transient Shaper", {} };
    group.params.push_back (params.trans.get());
    group.params.push_back (params.pump.get());
    group.params.push_back (params.speed.get());

    TweakGroups groups;
    groups.push_back (group);
    return groups;
}
} // namespace vamba::dsp
