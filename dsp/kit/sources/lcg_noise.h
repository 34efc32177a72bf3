#pragma once

#include "dsp/kit/maths/fast_log_sin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace vamba::dsp
{
/** The voices' own noise generator: a 32-bit linear congruential sequence
        x <- x 196314165 + 907633515  (mod 2^32)
    Each voice keeps one with a seed of its own and never reseeds it, so a voice's noise runs on
    for its whole life. The draws below each take one step and read the state's top bits. */
class LcgNoise
{
public:
    explicit LcgNoise (std::uint32_t seed) noexcept : state (seed) {}

    std::uint32_t step() noexcept
    {
        state = state * 196314165u + 907633515u;
        return state;
    }

    /** Uniform in [0, 1): (x >> 8) 2^-24. */
    float nextUnipolar() noexcept { return (float) (step() >> 8) * 0x1.0p-24f; }

    /** Uniform in [-1, 1 - 2^-24]: ((x >> 7) - 2^24) 2^-24. */
    float nextBipolar() noexcept { return (float) ((std::int32_t) (step() >> 7) - 16777216) * 0x1.0p-24f; }

    /** Two standard Gaussian values by Box-Muller from two draws u1, u2:
            rho = sqrt (-2 min (ln (1 - u1), 0)),  theta = 2 pi u2 - pi
            cosine = rho sin (pi / 2 - |theta|),    sine = rho sin (theta)
        with the polynomial logarithm and sine, so no library call runs per sample. */
    void nextGaussianPair (float& cosine, float& sine) noexcept
    {
        const auto u1 = nextUnipolar();
        const auto u2 = nextUnipolar();
        const auto rho = std::sqrt (-2.0f * std::min (fast_ln (1.0f - u1), 0.0f));
        const auto theta = u2 * 6.2831855f - 3.1415927f;
        cosine = rho * fast_sin (1.5707964f - std::abs (theta));
        sine = rho * fast_sin (theta);
    }

    /** Fills dest[0 .. numSamples) with Gaussian pairs. An odd count still draws a whole last pair
        and writes its second value to dest[numSamples]: the caller's buffer is padded to four. */
    void fillGaussian (float* dest, int numSamples) noexcept
    {
        for (int n = 0; n < numSamples; n += 2)
            nextGaussianPair (dest[n], dest[n + 1]);
    }

    std::uint32_t getState() const noexcept { return state; }

private:
    std::uint32_t state;
};

/** Eight-row pink noise over an LcgNoise: a counter cycles 0..255; every row whose bit of the
    counter changed takes a new value u - 0.5, and the sample is the mean of the eight rows. Row i
    is redrawn every 2^i samples, so the low rows carry the highs and the high rows the lows (about
    -3 dB per octave), at about two draws per sample. The first sample after a reset (counter -1)
    redraws every row. Samples lie in [-0.5, 0.5). */
class PinkNoise
{
public:
    explicit PinkNoise (std::uint32_t seed) noexcept : random (seed) {}

    /** Counter back to -1, rows to 0; the generator runs on. */
    void reset() noexcept
    {
        counter = -1;
        rows.fill (0.0f);
    }

    float processSample() noexcept
    {
        const auto next = counter > 254 ? 0 : counter + 1;
        const auto changed = (std::uint32_t) (counter ^ next);
        counter = next;

        // The bits that change when a counter steps are always its lowest ones (bit 0 every time,
        // all eight at the wrap and after a reset), so the rows to redraw are the first few.
        for (std::size_t row = 0; row < rows.size() && ((changed >> row) & 1u) != 0; ++row)
            rows[row] = random.nextUnipolar() - 0.5f;

        float sum = 0.0f;
#pragma GCC unroll 8
        for (const auto value : rows)
            sum += value;
        return sum * 0.125f;
    }

    LcgNoise& getGenerator() noexcept { return random; }

private:
    LcgNoise random;
    std::int32_t counter = -1;
    std::array<float, 8> rows {};
};
} // namespace vamba::dsp
