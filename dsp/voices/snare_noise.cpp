/*
 * Generates the snare wires. Gaussian noise is low-passed and gated by the square of a follower of
 * the trigger pulses. A logistic curve then shapes it, with its drive and output level each riding
 * a smoother. prepare and reset snap both smoothers to their targets. While the voice is silent,
 * updateInactive keeps the drive moving and snaps the level, and restLevel gives the curve's
 * output with no noise, the floor that later filters settle on.
 */
#include "dsp/voices/snare_noise.h"

#include <algorithm>

#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/maths/fast_db.h"
#include "dsp/kit/maths/fast_log_sin.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
float SnareNoise::levelGain() const noexcept
{
    // The level parameter sits 12 dB above the gain actually applied.
    return fast_db_to_gain (level - 12.0f);
}

size_t SnareNoise::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = static_cast<float> (newSampleRate);
    lowpass.prepare (newSampleRate);
    envelope = 0.0f;

    levelSmoother.prepare (newSampleRate, maxBlockSize, false);
    levelSmoother.setRampLength (0.05);
    levelSmoother.reset (levelGain());

    scaleSmoother.setRampLength (0.05);
    scaleSmoother.prepare (newSampleRate, maxBlockSize, true);
    scaleSmoother.reset (driveTarget());

    // Two padded buffers a block: the noise itself and the level ramp.
    return 2 * sizeof (float) * round_up_to_four (maxBlockSize);
}

void SnareNoise::reset() noexcept
{
    lowpass.reset();
    envelope = 0.0f;
    levelSmoother.reset (levelGain());
    scaleSmoother.reset (driveTarget());
}

void SnareNoise::updateInactive (int numSamples) noexcept
{
    scaleSmoother.process (driveTarget(), numSamples);
    levelSmoother.reset (levelGain());
}

float SnareNoise::restLevel() const noexcept
{
    // With zero noise the curve sees -0.25 x drive: a drive of 4 gives 1 / (1 + e), about 0.27,
    // times the level gain.
    const auto n = -0.25f * scaleSmoother.getCurrentValue();
    return (1.0f / (1.0f + fast_exp2 (std::max (-1.442695f * n, -126.0f)))) * levelSmoother.getCurrentValue();
}

chowdsp::BufferView<float> SnareNoise::processBlock (const chowdsp::BufferView<const float>& pulses, ScratchArena arena) noexcept
{
    const auto numSamples = pulses.getNumSamples();
    lowpass.setCutoffAndQ (cutoff, q); // the filter holds its cutoff at or below 0.49 fs

    auto* data = arena.allocate<float> (round_up_to_four (numSamples), 16);
    if (data == nullptr || pulses.getNumChannels() == 0)
        return {};
    std::fill_n (data, round_up_to_four (numSamples), 0.0f);

    // Pairs of Gaussian values: an odd count writes its last into the buffer's spare slot.
    random.fillGaussian (data, numSamples);
    // Scales the Gaussian values by 1/sqrt 2 before the low-pass.
    juce::FloatVectorOperations::multiply (data, 0.70710677f, numSamples);
    lowpass.processBlock (data, numSamples);

    const auto attackPole = one_pole_coefficient (attack, sampleRate);
    const auto releasePole = one_pole_coefficient (decay, sampleRate);
    const auto* pulse = pulses.getReadPointer (0);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto e = snare_follow (envelope, std::abs (pulse[i]), attackPole, releasePole);
        // Squaring the follower shortens the noise's tail relative to the envelope.
        data[i] *= e * e;
    }

    // The logistic curve: the drive decides how far the enveloped noise swings into its knees.
    scaleSmoother.process (driveTarget(), numSamples);
    juce::FloatVectorOperations::add (data, -0.25f, numSamples);
    // Multiplying by -1.442695 inside exp2 gives e^-x; the floor at -126 keeps that exponent
    // inside float range.
    vec::apply_gain (data, data, scaleSmoother.getRamp(), scaleSmoother.getCurrentValue(), numSamples);
    for (int i = 0; i < numSamples; ++i)
        data[i] = 1.0f / (1.0f + fast_exp2 (std::max (-1.442695f * data[i], -126.0f)));

    auto* levelRamp = arena.allocate<float> (round_up_to_four (numSamples), 16);
    levelSmoother.process (levelGain(), numSamples, levelRamp);
    vec::apply_gain (data, data, levelSmoother.getRamp(), levelSmoother.getCurrentValue(), numSamples);

    return { data, numSamples };
}
} // namespace vamba::dsp
