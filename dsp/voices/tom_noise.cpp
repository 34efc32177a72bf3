/*
 * Generates the toms' rumble by drawing pink noise into a scratch block and scaling it by a
 * smoothed gain. The noise is then multiplied by an envelope that follows channel 0 of the input,
 * and passed through two first-order low-passes in turn. The gain buffer and the envelope buffer
 * are rewound straight after use, so only the noise block stays taken from the arena. The owner
 * writes amount, level, damping and the cutoffs before each process call.
 */
#include "dsp/voices/tom_noise.h"

#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/maths/fast_db.h"
#include "dsp/kit/smoothing/one_pole_coefficient.h"
#include "platform/vector_ops.h"

#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr size_t alignment = 16;
} // namespace

TomsNoise::TomsNoise()
{
    // Gain changes glide over 0.05 s instead of stepping.
    gainSmoother.setRampLength (0.05);
}

void TomsNoise::prepare (float sampleRate, int maxBlockSize)
{
    fs = sampleRate;
    filter1.prepare (sampleRate);
    filter2.prepare (sampleRate);
    // The ramp's values go to a buffer lent from the scratch arena each block.
    gainSmoother.prepare (sampleRate, maxBlockSize, false);
    reset();
}

void TomsNoise::clearSignalState() noexcept
{
    envelope = 0.0f;
    filter1.reset();
    filter2.reset();
    pink.reset();
}

void TomsNoise::reset() noexcept
{
    clearSignalState();
    gainSmoother.reset();
}

void TomsNoise::updateInactive() noexcept
{
    envelope = 0.0f;
    filter1.reset();
    filter2.reset();
    // Snaps the gain to its target with no ramp, so the next hit starts at the present level.
    gainSmoother.reset (targetGain());
    pink.reset();
}

float TomsNoise::levelDb() const noexcept
{
    // Example: amount 0.5 with level 0 gives -7.5 dB, and amount 1 gives the level itself. Amount
    // 0 drops the level by 200 dB, which targetGain turns into 0.
    return level + (amount == 0.0f ? -200.0f : 15.0f * amount - 15.0f);
}

float TomsNoise::targetGain() const noexcept
{
    return fast_db_to_gain (levelDb(), -100.0f);
}

float TomsNoise::attackCoefficient (float sampleRate) noexcept
{
    return one_pole_coefficient (0.01f, sampleRate);
}

float TomsNoise::releaseCoefficient (float sampleRate, float dampingValue) noexcept
{
    // Example: damping 0.5 gives 50 x 1.5^0.5, about 61.2 ms.
    return one_pole_coefficient (50.0f * std::pow (1.5f, 1.0f - dampingValue), sampleRate);
}

chowdsp::BufferView<float> TomsNoise::process (const chowdsp::BufferView<const float>& input, ScratchArena& scratch) noexcept
{
    const auto n = input.getNumSamples();
    // Not rewound here: this block is what the caller receives and must outlive the call.
    auto* noise = scratch.allocate<float> (round_up_to_four (n), alignment);

    for (int i = 0; i < n; ++i)
        noise[i] = pink.processSample();

    {
        const auto mark = scratch.get_bytes_used();
        auto* gains = scratch.allocate<float> ((size_t) n, alignment);
        gainSmoother.process (targetGain(), n, gains);
        vec::apply_gain (noise, noise, gainSmoother.getRamp(), gainSmoother.getCurrentValue(), n);
        // Frees the gain buffer only; the noise block below the mark stays valid.
        scratch.rewind (mark);
    }

    {
        const auto mark = scratch.get_bytes_used();
        auto* env = scratch.allocate<float> (round_up_to_four (n), alignment);
        const auto ca = attackCoefficient (fs);
        const auto cr = releaseCoefficient (fs, damping);
        const auto* x = input.getReadPointer (0);
        for (int i = 0; i < n; ++i)
        {
            const auto v = std::abs (x[i]);
            // Each sample uses the attack coefficient while the rectified input rises above the
            // envelope and the release coefficient otherwise. The envelope carries over from one
            // block to the next.
            const auto c = v > envelope ? ca : cr;
            envelope += (1.0f - c) * (v - envelope);
            env[i] = envelope;
        }
        for (int i = 0; i < n; ++i)
            noise[i] *= env[i];
        scratch.rewind (mark);
    }

    // Both corners prewarped and held below Nyquist by the kit's design.
    filter1.setCutoffFrequency (cutoff1);
    filter2.setCutoffFrequency (cutoff2);
    // The two low-passes run in series on the same buffer, in place.
    filter1.processBlock (noise, n);
    filter2.processBlock (noise, n);

    return { noise, n };
}
} // namespace vamba::dsp
