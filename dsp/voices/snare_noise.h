#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "dsp/effects/arenas.h"
#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/smoothing/one_pole_coefficient.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/kit/sources/lcg_noise.h"

namespace vamba::dsp
{
/** One step of the snares' envelope follower: the attack pole while x rises above the envelope,
    the release pole otherwise; e <- e + (1 - pole) (x - e). */
inline float snare_follow (float& envelope, float x, float attackPole, float releasePole) noexcept
{
    const auto pole = x > envelope ? attackPole : releasePole;
    envelope += (1.0f - pole) * (x - envelope);
    return envelope;
}

/** The snares' wires: Gaussian noise, low-passed, shaped by an envelope that follows the trigger
    pulses, then pushed through a logistic curve whose drive (the "sizzle") decides how much of the
    noise turns into hard, bright crackle, and scaled by a smoothed level.

        n = lowpass (0.7071 gauss),  n = n env^2,  n = (n - 0.25) drive,  n = level / (1 + e^-n)

    Without a pulse the envelope is 0 and the curve leaves a constant level / (1 + e^(0.25 drive)):
    the owning voice's high-pass removes it. The noise sequence runs on for the life of the
    generator; nothing reseeds it.

    The owner loads the six settings before every use (block, preparation, reset, upkeep). */
class SnareNoise
{
public:
    static constexpr std::uint32_t noiseSeed = 19088161u;

    // ---- settings, loaded by the owner ----------------------------------------------------------
    float cutoff = 500.0f; ///< low-pass cutoff, Hz
    float decay = 100.0f;  ///< envelope release, ms
    float scale = 0.5f;    ///< logistic drive 0..1 (drive 1 + 8 scale)
    float level = -6.0f;   ///< output level, dB (12 dB below this, since the curve's top is 1)
    float attack = 0.01f;  ///< envelope attack, ms
    float q = 1.0f;        ///< low-pass Q

    /** The logistic curve's drive for the present `scale`. */
    float driveTarget() const noexcept { return 1.0f + 8.0f * scale; }

    /** The output gain for the present `level`: (level - 12) dB, 0 at or below -100 dB. */
    float levelGain() const noexcept;

    /** Stores the rate, clears the low-pass and the envelope, and sets both smoothers at their
        targets; returns the scratch bytes a block takes: the noise and the level ramp, each
        `maxBlockSize` raised to a multiple of four. */
    size_t prepare (double sampleRate, int maxBlockSize);

    /** Clears the low-pass and the envelope; both smoothers jump to their targets. */
    void reset() noexcept;

    /** While the owner is silent: the drive glides on for `numSamples`, the level jumps. */
    void updateInactive (int numSamples) noexcept;

    /** What a block gives while the envelope is 0, with the smoothers where they stand: the
        logistic floor, level / (1 + e^(0.25 drive)), computed as the block computes it. */
    float restLevel() const noexcept;

    /** One block of noise, as long as `pulses` (read only), in a buffer taken from `arena` (which
        stays taken: the caller rewinds). */
    chowdsp::BufferView<float> processBlock (const chowdsp::BufferView<const float>& pulses, ScratchArena arena) noexcept;

    float getEnvelope() const noexcept { return envelope; }

private:
    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative> scaleSmoother;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Lowpass, 1> lowpass;
    LcgNoise random { noiseSeed };
    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative> levelSmoother;
    float envelope = 0.0f;
    float sampleRate = 48000.0f;
};
} // namespace vamba::dsp
