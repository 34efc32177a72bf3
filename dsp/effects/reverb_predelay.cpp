/*
 * Writes each input pair into a mirrored line, reads it back at a fixed fractional distance with
 * Lagrange interpolation, then steps both positions back by one so the delay holds across the
 * block; the read position is derived once per block from the delay and the write position.
 */
#include "dsp/effects/reverb_predelay.h"

#include "dsp/kit/delay/lagrange3.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
void ReverbPreDelay::clear() noexcept
{
    for (auto& channel : buffer)
        channel.fill (0.0f);
    write_position = 0;
}

void ReverbPreDelay::process (float* left, float* right, int numSamples, float delaySamples) noexcept
{
    // A not-a-number delay would make the read index meaningless: take the shortest.
    const auto delay = std::isnan (delaySamples) ? minDelaySamples : std::clamp (delaySamples, minDelaySamples, maxDelaySamples);

    // The read position keeps its fraction and walks down with the write position.
    auto read = std::fmod (delay + (float) write_position, (float) lineSize);
    auto& l = buffer[0];
    auto& r = buffer[1];

    for (int n = 0; n < numSamples; ++n)
    {
        const auto inLeft = left[n];
        const auto inRight = right[n];
        // Both copies are written so a window starting near the end of the first half still reads
        // contiguous history.
        l[(size_t) write_position] = l[(size_t) (write_position + lineSize)] = inLeft;
        r[(size_t) write_position] = r[(size_t) (write_position + lineSize)] = inRight;

        const auto whole = (int) read;
        const auto fraction = read - (float) whole;
        const auto outLeft = chowdsp::lagrange3 (l.data() + whole, fraction);
        const auto outRight = chowdsp::lagrange3 (r.data() + whole, fraction);
        left[n] = outLeft;
        right[n] = outRight;

        // Read and write move down together, keeping their distance, the delay, constant.
        read -= 1.0f;
        if (read < 0.0f)
            read += (float) lineSize;
        write_position = write_position == 0 ? lineSize - 1 : write_position - 1;
    }
}
} // namespace vamba::dsp
