#include "dsp/effects/exciter_effect.h"

#include "dsp/kit/maths/algebraic_soft_clip.h"
#include "platform/vector_ops.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr double gainRampSeconds = 0.05;

    /** dest = src x the smoother's block: per sample while it glides, one constant otherwise. */
    void applyGain (float* dest, const float* src, const chowdsp::SmoothedBufferValue<float>& smoother, int numSamples) noexcept
    {
        if (smoother.isSmoothing())
            vec::multiply (dest, src, smoother.getSmoothedBuffer(), numSamples);
        else
            vec::scale (dest, src, smoother.getCurrentValue(), numSamples);
    }

    /** Bytes of one 16-byte-aligned buffer of `numSamples` floats, padding included. */
    constexpr size_t alignedBufferBytes (int numSamples) noexcept
    {
        return ((size_t) std::max (numSamples, 0) * sizeof (float) + 15) & ~(size_t) 15;
    }
} // namespace

ExciterEffect::ExciterEffect (ExciterParams& exciterParams) : params (exciterParams)
{
    tone_filter.setQValue (0.70710677f);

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
    return 3 * alignedBufferBytes (numSamples) + 16;
}

size_t ExciterEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    tone_filter.prepare (sampleRate);
    envelope_follower.prepare ((float) sampleRate);
    for (auto* smoother : { &drive_smoother, &dry_smoother, &wet_smoother })
        smoother->prepare (sampleRate, maxBlockSize, false);

    return scratchBytesFor (maxBlockSize);
}

void ExciterEffect::reset()
{
    tone_filter.reset();
    envelope_follower.reset();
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

    auto* data = block.getWritePointer (0);
    const auto count = (size_t) numSamples;
    auto* dry = scratch.allocate<float> (count, 16);

    {
        const auto frame = scratch.create_frame();
        dry_smoother.process (numSamples, scratch.allocate<float> (count, 16));
        applyGain (dry, data, dry_smoother, numSamples);
    }

    {
        const auto frame = scratch.create_frame();
        drive_smoother.process (numSamples, scratch.allocate<float> (count, 16));
        applyGain (data, data, drive_smoother, numSamples);
    }

    auto* side = scratch.allocate<float> (count, 16);
    runSidePath (side, data, numSamples);

    algebraic_soft_clip (data, numSamples, 1.0f);

    // The tone-filtered envelope of the driven signal, times the saturated signal. Nothing reads
    // this product yet: it keeps the side path's state moving with the sound, and the block as
    // it is.
    vec::multiply (side, side, data, numSamples);

    {
        const auto frame = scratch.create_frame();
        wet_smoother.process (numSamples, scratch.allocate<float> (count, 16));
        applyGain (data, data, wet_smoother, numSamples);
    }

    vec::add (data, data, dry, numSamples);
}

void ExciterEffect::runSidePath (float* side, const float* driven, int numSamples) noexcept
{
    std::copy (driven, driven + numSamples, side);
    // The tone follows its knob once per block, without a glide.
    tone_filter.setCutoffFrequency (params.tone->get_modulated_value());
    tone_filter.processBlock (side, numSamples);
    envelope_follower.process (side, numSamples);
}

VoiceEffect::MainParams ExciterEffect::getParams() const
{
    return { params.mix.get() };
}

VoiceEffect::TweakGroups ExciterEffect::getTweakParams() const
{
    return { TweakParams { "Exciter", { params.drive.get(), params.depth.get() } } };
}

void ExciterEffect::EnvelopeFollower::prepare (float sampleRate) noexcept
{
    // 0.1 ms attack, 1 ms release.
    attack = std::exp (-1.0f / (sampleRate * 0.1f * 0.001f));
    release = std::exp (-1.0f / (sampleRate * 0.001f));
    oneMinusAttack = 1.0f - attack;
    oneMinusRelease = 1.0f - release;
    reset();
}

void ExciterEffect::EnvelopeFollower::process (float* data, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        const auto level = std::abs (data[n]);
        state += (level - state) * (level > state ? oneMinusAttack : oneMinusRelease);
        data[n] = state;
    }
}
} // namespace vamba::dsp
