#pragma once

#include "dsp/effects/arenas.h"
#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/filters/first_order_filters.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/kit/sources/lcg_noise.h"

#include <cstdint>
#include <span>

namespace vamba::dsp
{
/** The toms' rumble: eight-row pink noise that follows the envelope of the shaped pulse, through two
    first-order low-passes. The envelope's release stretches from 50 ms to 75 ms as sustain rises,
    so the rumble lingers a little with the body. The owning voice writes the public settings before
    every `process`. */
class TomsNoise
{
public:
    /** Seed of the rumble's generator; it is never reseeded, so successive hits draw new noise. */
    static constexpr std::uint32_t seed = 0x43212345u;

    TomsNoise();

    /** Takes the rate and block size, clears the noise and filter states, and stops the gain ramp. */
    void prepare (float sampleRate, int maxBlockSize);

    /** Envelope, filter states, pink-noise counter and rows back to silence; the generator runs on. */
    void clearSignalState() noexcept;

    /** `clearSignalState` and the gain smoother stopped where it stands. */
    void reset() noexcept;

    /** While the voice is silent: the signal state cleared and the gain set without a ramp to what
        the level rule gives for the stored amount and level. */
    void updateInactive() noexcept;

    /** Rumble level in dB for the stored amount and level: amount 0 lowers it by 200 dB (silence),
        otherwise amount fades it in over 15 dB. */
    float levelDb() const noexcept;

    /** The linear gain of `levelDb` (0 at or below -100 dB). */
    float targetGain() const noexcept;

    /** n noise samples (n = the input's length) in a one-channel block taken from `scratch`,
        shaped by the envelope of the input's channel 0. The block stays in the arena; the two
        working buffers are given back. */
    chowdsp::BufferView<float> process (const chowdsp::BufferView<const float>& input, ScratchArena& scratch) noexcept;

    // Written by the voice before every block.
    float amount = 0.0f;
    /** 1 - sustain. */
    float damping = 0.5f;
    float level = 0.0f;
    float cutoff1 = 1000.0f;
    float cutoff2 = 1000.0f;

    PinkNoise pink { seed };

    /** Attack coefficient of the envelope follower (0.01 ms) at rate `fs`. */
    static float attackCoefficient (float fs) noexcept;
    /** Release coefficient: 50 ms x 1.5^(1 - damping) at rate `fs`. */
    static float releaseCoefficient (float fs, float damping) noexcept;

private:
    float envelope = 0.0f;
    float fs = 48000.0f;
    chowdsp::SmoothedBufferValue<float> gainSmoother;
    chowdsp::FirstOrderLowpass filter1, filter2;
};
} // namespace vamba::dsp
