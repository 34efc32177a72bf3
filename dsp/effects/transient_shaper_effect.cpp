#include "dsp/effects/transient_shaper_effect.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/simd4.h"
#include "dsp/kit/smoothing/one_pole_coefficient.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace vamba::dsp
{
namespace
{
    constexpr size_t transientShaperEffectBufferAlignment = 16;
} // namespace

TransientShaperEffect::~TransientShaperEffect() = default;

size_t TransientShaperEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    sample_rate = (float) sampleRate;
    trans_smoother.prepare (sampleRate, maxBlockSize, false);
    pump_smoother.prepare (sampleRate, maxBlockSize, false);
    env_fast = 0.0f;
    env_slow = 0.0f;
    return scratch_bytes_for_buffers (2, maxBlockSize);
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

    auto* pump = scratch.allocate<float> ((size_t) numSamples, transientShaperEffectBufferAlignment);
    auto* trans = scratch.allocate<float> ((size_t) numSamples, transientShaperEffectBufferAlignment);
    if (pump == nullptr || trans == nullptr)
        return; // an undersized arena leaves the hit unshaped rather than writing through null

    // 15 ms at speed 0 down to 1 ms at speed 1; the slow follower is ten times slower, and both
    // let go five times slower still, so the body reads as "slow" well into the tail.
    const float timeMs = std::pow (15.0f, 1.0f - params.speed->get_modulated_value());
    const float fastAttack = 1.0f - one_pole_coefficient (timeMs, sample_rate);
    const float slowAttack = 1.0f - one_pole_coefficient (10.0f * timeMs, sample_rate);
    const float release = 1.0f - one_pole_coefficient (50.0f * timeMs, sample_rate);

    pump_smoother.process (params.pump->get_modulated_value(), numSamples, pump);
    trans_smoother.process (params.trans->get_modulated_value(), numSamples, trans);

    // The followers are the only chain from sample to sample; each sample's gain hangs off it and
    // is worked out four samples at a time, a chunk of samples behind the followers, so the
    // vector work runs in the shadow of their chain. With no transients to add the gain is
    // exactly 1 and only the followers move on.
    auto* samples = block.getWritePointer (0);
    auto run = [&] (auto shapes)
    {
        constexpr int chunk = 16;
        alignas (16) float fastLevels[chunk], slowLevels[chunk];
        float fast = env_fast, slow = env_slow;
        for (int start = 0; start < numSamples; start += chunk)
        {
            const int count = std::min (chunk, numSamples - start);
            auto* x = samples + start;
            for (int i = 0; i < count; ++i)
            {
                const float level = std::abs (x[i]);
                fast += (level - fast) * (level > fast ? fastAttack : release);
                slow += (level - slow) * (level > slow ? slowAttack : release);
                fastLevels[i] = fast;
                slowLevels[i] = slow;
            }
            if constexpr (decltype (shapes)::value)
            {
                const auto* p = pump + start;
                const auto* g = trans + start;
                int i = 0;
                for (; i + 4 <= count; i += 4)
                {
                    const auto t = float4 (2.5f) * (float4::load_aligned (fastLevels + i) - (float4 (1.0f) + float4::load_unaligned (p + i)) * float4::load_aligned (slowLevels + i));
                    const auto gain = float4 (1.0f) + float4::load_unaligned (g + i) * t / xsimd::sqrt (float4 (1.0f) + t * t);
                    (float4::load_unaligned (x + i) * gain).store_unaligned (x + i);
                }
                for (; i < count; ++i)
                {
                    const float t = 2.5f * (fastLevels[i] - (1.0f + p[i]) * slowLevels[i]);
                    x[i] *= 1.0f + g[i] * t / std::sqrt (1.0f + t * t);
                }
            }
        }
        env_fast = fast;
        env_slow = slow;
    };

    if (trans_smoother.isSmoothing() || trans_smoother.getCurrentValue() != 0.0f)
        run (std::true_type {});
    else
        run (std::false_type {});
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
