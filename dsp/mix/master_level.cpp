/*
 * Turns "master_gain" and "bypass" into the main output's gain and applies it to "Main" through a
 * smoother whose mapping function calls master_level_gain; prepare must run before process so the
 * smoother knows the rate and block size.
 */
#include "dsp/mix/master_level.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/fast_db.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
float master_level_gain (float masterDb, bool bypass, float floorDb) noexcept
{
    // At or below the floor the gain is exactly 0 rather than a tiny decibel value, so "-inf" and
    // bypass give true silence.
    if (bypass || masterDb <= floorDb)
        return 0.0f;
    return fast_db_to_gain (masterDb);
}

MasterLevel::MasterLevel (MixerParams& mixerParams) : params (mixerParams)
{
    smoother.setRampLength (ramp_seconds);
    smoother.setParameterHandle (params.master_gain.get());
    // Bypass is read each time the smoother maps a value, so it enters the same smoothed path as
    // the fader.
    smoother.mappingFunction = [this] (float x)
    { return master_level_gain (x, params.bypass->get(), params.master_gain->negative_infinity_db); };
    smoother.reset();
}

void MasterLevel::prepare (double sampleRate, int maxBlockSize)
{
    smoother.prepare (sampleRate, maxBlockSize, false);
}

void MasterLevel::process (const chowdsp::BufferView<float>& main, int numSamples, bool mainSilent, ScratchArena scratch) noexcept
{
    if (mainSilent)
    {
        // Any gain keeps silence silent; the fade still moves on.
        smoother.process (numSamples, nullptr);
        return;
    }

    // The frame gives the ramp back to the scratch arena when process returns.
    const auto frame = scratch.create_frame();
    auto* gains = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    smoother.process (numSamples, gains);
    // Without room for the ramp the smoother still moves; the block then takes its settled end.
    for (int ch = 0; ch < main.getNumChannels(); ++ch)
        vec::apply_gain (main.getWritePointer (ch), main.getReadPointer (ch), smoother.getRamp(), smoother.getCurrentValue(), numSamples);
}
} // namespace vamba::dsp
