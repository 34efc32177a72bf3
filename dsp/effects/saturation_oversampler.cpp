#include "dsp/effects/saturation_oversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cassert>

namespace vamba::dsp
{
namespace
{
    /** The all-pass coefficients of JUCE's half-band design, direct path first, then the delayed
        path without its leading pure delay (that delay is the interleaving of the two paths). */
    template <size_t N>
    std::array<float, N> design (float transitionWidth, float stopBandDb)
    {
        const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopBandDb);
        std::array<float, N> result {};
        size_t n = 0;
        for (auto* section : structure.directPath)
            if (n < N)
                result[n++] = section->coefficients[0];
        for (int i = 1; i < structure.delayedPath.size(); ++i)
            if (n < N)
                result[n++] = structure.delayedPath.getObjectPointer (i)->coefficients[0];
        assert (n == N && (size_t) structure.directPath.size() + (size_t) structure.delayedPath.size() - 1 == N);
        return result;
    }
} // namespace

const SaturationOversampler::Coefficients& SaturationOversampler::coefficients()
{
    // JUCE's maximum quality for the first (here the only) stage.
    static const Coefficients designed {
        design<upDirectStages + upDelayedStages> (0.05f, -90.0f),
        design<downDirectStages + downDelayedStages> (0.06f, -75.0f),
    };
    return designed;
}

SaturationOversampler::SaturationOversampler()
    : coeffs (coefficients())
{
}

void SaturationOversampler::prepare (int maxBlockSize)
{
    buffer.assign ((size_t) std::max (2 * maxBlockSize, 0), 0.0f);
    reset();
}

void SaturationOversampler::reset() noexcept
{
    up_state.fill (0.0f);
    down_state.fill (0.0f);
    down_delay = 0.0f;
}
} // namespace vamba::dsp
