#pragma once

namespace vamba::dsp
{
/** A sample at or above this magnitude, or one that is not finite, means the DSP has blown up:
    a block holding one must never reach the speakers. */
inline constexpr float broken_magnitude = 100.0f;

/** True for a magnitude (a sample's, or a block's largest) that is not finite or reaches
    `broken_magnitude`. Written so a NaN fails the test too: every comparison with NaN is false. */
constexpr bool is_broken_magnitude (float magnitude) noexcept
{
    return ! (magnitude < broken_magnitude);
}

/** True when any of `numSamples` samples of `data` has a broken magnitude. */
bool channel_is_broken (const float* data, int numSamples) noexcept;
} // namespace vamba::dsp
