#include "dsp/effects/exciter_effect.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/algebraic_soft_clip.h"
#include "dsp/kit/maths/simd4.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr double gainRampSeconds = 0.05;
} // namespace

ExciterEffect::ExciterEffect (ExciterParams& exciterParams) : params (exciterParams)
{
    drive_smoother.setParameterHandle (params.drive.get());
    drive_smoother.mappingFunction = [] (float drive) { return 1.0f + 4.0f * drive; };

    // Depth scales the mix position down: with depth 1 the two gains cross at mix 0.5.
    const auto* depth = params.depth.get();
    dry_smoother.setParameterHandle (params.mix.get());
    dry_smoother.mappingFunction = [depth] (float mix) { return std::min (1.0f, 2.0f - 2.0f * mix * depth->get_modulated_value()); };
    wet_smoother.setParameterHandle (params.mix.get());
    wet_smoother.mappingFunction = [depth] (float mix) { return std::min (1.0f, 2.0f * mix * depth->get_modulated_value()); };

    for (auto* smoother : { &drive_smoother, &dry_smoother, &wet_smoother })
        smoother->setRampLength (gainRampSeconds);
}

ExciterEffect::~ExciterEffect() = default;

size_t ExciterEffect::scratchBytesFor (int numSamples) noexcept
{
    // Three buffers live at once, plus up to 16 bytes to reach the first aligned address.
    return scratch_bytes_for_buffers (3, numSamples) + 16;
}

size_t ExciterEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    for (auto* smoother : { &drive_smoother, &dry_smoother, &wet_smoother })
        smoother->prepare (sampleRate, maxBlockSize, false);

    return scratchBytesFor (maxBlockSize);
}

void ExciterEffect::reset()
{
    updateParametersInactive();
}

void ExciterEffect::updateParametersInactive()
{
    drive_smoother.reset();
    dry_smoother.reset();
    wet_smoother.reset();
}

void ExciterEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    if (numSamples <= 0 || block.getNumChannels() < 1)
        return;
    // An arena smaller than this effect reported is the owner's sizing fault; the voice then
    // passes unprocessed rather than writing through a null buffer.
    if (scratch.get_total_num_bytes() - scratch.get_bytes_used() < scratchBytesFor (numSamples))
        return;

    // Each smoother's block of gains: its ramp while it glides, its constant value otherwise.
    const auto count = (size_t) numSamples;
    auto* dryGains = scratch.allocate<float> (count, 16);
    dry_smoother.process (numSamples, dryGains);
    auto* driveGains = scratch.allocate<float> (count, 16);
    drive_smoother.process (numSamples, driveGains);
    auto* wetGains = scratch.allocate<float> (count, 16);
    wet_smoother.process (numSamples, wetGains);

    auto* data = block.getWritePointer (0);

    // y = x dry + sat (x drive) wet in one pass, with sat (u) = u / sqrt (1 + u^2) from the
    // reciprocal-square-root estimate in groups of four and exact for the last N mod 4 samples.
    const auto numGroups = numSamples / 4;
    for (int group = 0; group < numGroups; ++group)
    {
        const auto n = 4 * group;
        const auto x = float4::load_unaligned (data + n);
        const auto u = x * float4::load_aligned (driveGains + n);
        const auto saturated = u * xsimd::rsqrt (u * u + float4 (1.0f)); // the raw estimate, by design
        (saturated * float4::load_aligned (wetGains + n) + x * float4::load_aligned (dryGains + n)).store_unaligned (data + n);
    }
    for (int n = 4 * numGroups; n < numSamples; ++n)
        data[n] = algebraic_soft_clip_exact (data[n] * driveGains[n], 1.0f) * wetGains[n] + data[n] * dryGains[n];
}

VoiceEffect::MainParams ExciterEffect::getParams() const
{
    return { params.mix.get() };
}

VoiceEffect::TweakGroups ExciterEffect::getTweakParams() const
{
    return { TweakParams { "Exciter", { params.drive.get(), params.depth.get() } } };
}
} // namespace vamba::dsp
