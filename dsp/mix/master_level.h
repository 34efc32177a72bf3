#pragma once

#include "dsp/effects/arenas.h"
#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/mixer_params.h"

#include <cstddef>
#include <span>

namespace vamba::dsp
{
/** The main output's level for a "master_gain" of `masterDb`: silence while "bypass" is on or at
    the parameter's "-inf" floor, otherwise the fast decibel conversion. */
float master_level_gain (float masterDb, bool bypass, float floorDb) noexcept;

/** The level "master_gain" and "bypass" give the main output, fading linearly over 50 ms. */
class MasterLevel
{
public:
    static constexpr double ramp_seconds = 0.05;

    /** Reads `params` until it is destroyed. Message thread. */
    explicit MasterLevel (MixerParams& params);

    MasterLevel (const MasterLevel&) = delete;
    MasterLevel& operator= (const MasterLevel&) = delete;

    void prepare (double sampleRate, int maxBlockSize);

    /** Applies the level to `numSamples` of `main`, with the ramp in scratch from `scratch`;
        `mainSilent` only moves the fade on. Audio thread. */
    void process (const chowdsp::BufferView<float>& main, int numSamples, bool mainSilent, ScratchArena scratch) noexcept;

private:
    MixerParams& params;
    chowdsp::SmoothedBufferValue<float> smoother;
};
} // namespace vamba::dsp
