#pragma once

#include <array>

namespace vamba::dsp
{
/** The reverb's stereo pre-delay: a fixed line of 65536 samples per channel, read with third-order
    Lagrange interpolation over the four stored samples from the read position on (toward older
    samples), at the fraction past the first.

    Each channel is stored twice in a row (every sample lands at w and w + 65536), so the four
    samples of a read never wrap. The write position moves backwards, so position w + k holds the
    sample written k samples ago. The storage is part of the object: no allocation ever. */
class ReverbPreDelay
{
public:
    static constexpr int lineSize = 65536;
    /** Samples one read spans: the interpolation window. */
    static constexpr int window = 4;
    /** The longest delay whose window stays inside the line's history: the oldest sample it touches
        is 65535 samples old. A longer request would read samples just written. */
    static constexpr float maxDelaySamples = (float) (lineSize - window);
    /** The sample of this very step is written before it is read, so one sample is the shortest delay. */
    static constexpr float minDelaySamples = 1.0f;

    /** Zeroes both channels and the write position. */
    void clear() noexcept;

    /** Delays `numSamples` of both channels in place by `delaySamples` (limited to the range above).
        `left` and `right` may be the same channel (a mono bus). */
    void process (float* left, float* right, int numSamples, float delaySamples) noexcept;

private:
    std::array<std::array<float, 2 * lineSize>, 2> buffer {};
    int write_position = 0;
};
} // namespace vamba::dsp
