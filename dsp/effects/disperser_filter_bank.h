#pragma once

#include <array>
#include <cstddef>

namespace vamba::dsp
{
/** 88 identical second-order all-passes in series, each a state-variable core in its
    topology-preserving form, all sharing one coefficient set:

        g = tan (pi fc / fs),  k = 1 / Q,  a1 = 1 / (1 + g (g + k)),  a2 = g a1,  a3 = g a2,  ak = (k + g) a1
        t = x - ic2,  band = a1 ic1 + a2 t,  low = ic2 + a2 ic1 + a3 t,  high = a1 t - ak ic1
        ic1 = 2 band - ic1,  ic2 = 2 low - ic2,  y = low + high - k band

    Unity magnitude everywhere; the phase turns through 360 degrees, -180 at fc, the more abruptly
    the higher Q.

    `taps[0]` holds the current input and `taps[j + 1]` the latest output of stage j. The stages are
    computed a group at a time as vectors (four or eight consecutive stages): a group reads all its
    inputs before it writes any output, so only the first stage of a group hears the current
    sample of the stage before; the others hear the previous one. That one-sample lag adds delay,
    never colour: every stage stays an all-pass. */
struct DisperserFilterBank
{
    static constexpr int numStages = 88;

    alignas (32) std::array<float, numStages> ic1 {};
    alignas (32) std::array<float, numStages> ic2 {};
    alignas (32) std::array<float, numStages + 1> taps {};

    float k = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, ak = 0.0f;

    /** Every state and tap to zero; the coefficients stay. */
    void clear() noexcept;

    /** The shared coefficients for centre `fc` and `q` at `fs` (pi taken as the float 3.1415927). */
    void set_coefficients (float fc, float q, float fs) noexcept;

    /** Output after `stages` (0..88) all-passes: a linear cross-fade between the neighbouring taps. */
    float tap (float stages) const noexcept
    {
        const float limited = stages < 87.0f ? stages : 87.0f;
        const int i = (int) limited;
        const float f = stages - (float) i;
        return taps[(std::size_t) i] * (1.0f - f) + taps[(std::size_t) i + 1] * f;
    }
};

/** How many consecutive stages run as one vector. */
enum class DisperserGrouping
{
    FourWide,
    EightWide,
};

/** Advances the bank by one sample per input in groups of four, replacing each sample by the tap
    after `stages[n]` stages. */
void process_filter_bank_4 (DisperserFilterBank& bank, float* samples, const float* stages, int numSamples) noexcept;

/** The same in groups of eight; built for AVX on x86-64, so call it only where
    `avx_acceleration_available()` says so. */
void process_filter_bank_8 (DisperserFilterBank& bank, float* samples, const float* stages, int numSamples) noexcept;
} // namespace vamba::dsp
