#pragma once

#include "dsp/kit/buffers/buffer_view.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vamba::dsp
{
/** Gaussian noise on JUCE's 48-bit random generator, with a gain stage:
        sample = gain sqrt (-2 ln (1 - u1)) sin (2 pi u2) / sqrt (2)
    from two successive juce::Random::nextFloat draws (standard deviation 1 / sqrt 2 before the
    gain). The gain has no smoothing time: a new gain applies at once. The generator is seeded
    randomly when built; a voice that wants a repeatable sequence reseeds it at preparation. */
class GaussianNoise
{
public:
    GaussianNoise() { random.setSeedRandomly(); }

    /** Sizes the block buffer for one channel of `maxBlockSize` samples. Not for the audio thread. */
    void prepare (int maxBlockSize);

    void setSeed (juce::int64 seed) noexcept { random.setSeed (seed); }
    void setGain (float newGain) noexcept { gain = newGain; }
    float getGain() const noexcept { return gain; }

    /** One noise sample, gain applied. */
    float processSample() noexcept;

    /** Fills the whole prepared buffer with noise times the gain and returns it. */
    chowdsp::BufferView<const float> processBlock() noexcept;

    /** Fills the buffer as processBlock does, then adds its first min (n, buffer length) samples
        to the first channel of `block`. The generator thus advances by two draws per prepared
        sample in every block, whatever the block's length. */
    void addTo (const chowdsp::BufferView<float>& block) noexcept;

private:
    juce::Random random;
    float gain = 1.0f;
    std::vector<float> buffer;
};
} // namespace vamba::dsp
