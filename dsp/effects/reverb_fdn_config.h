#pragma once

#include "dsp/kit/filters/first_order_filters.h"

#include <array>

namespace chowdsp::Reverb
{
/** What shapes a feedback delay network's lines: how long each line is relative to the base size
    (`delay_multipliers`), and the first-order shelf each line's feedback passes through, with its
    state. A shelf with equal gains at DC and Nyquist is a plain gain (b1 = a1 = 0). */
struct DefaultFDNConfig
{
    static constexpr int numChannels = 12;

    std::array<float, numChannels> delay_multipliers {};
    std::array<FirstOrderCoefficients, numChannels> decay_filters {};
    std::array<float, numChannels> decay_states {};
    float sample_rate = 48000.0f;

    /** One sample of line k's decay filter, transposed direct form II: y = b0 x + z, z = b1 x - a1 y. */
    float process_decay (int k, float x) noexcept
    {
        const auto& c = decay_filters[(size_t) k];
        auto& z = decay_states[(size_t) k];
        const auto y = c.b0 * x + z;
        z = c.b1 * x - c.a1 * y;
        return y;
    }
};
} // namespace chowdsp::Reverb
