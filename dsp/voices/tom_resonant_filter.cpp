/*
 * Computes the tom body's biquad coefficients from frequency, resonance and damping input. It runs
 * the saturating filter over a block through a register copy of the state.
 */
#include "dsp/voices/tom_resonant_filter.h"

#include <cmath>

namespace vamba::dsp
{
float TomsResonantFilter::dampingFactor (float x) noexcept
{
    // Example: x = 0.5 gives 0.003 x 2.309, about 0.0069.
    return 0.003f * std::pow (5.3333335f, x);
}

void TomsResonantFilter::prepare (float sampleRate) noexcept
{
    fs = sampleRate;
    // reset also recomputes the coefficients, so they pick up the new rate.
    reset();
}

void TomsResonantFilter::reset() noexcept
{
    z1 = 0.0f;
    z2 = 0.0f;
    updateCoefficients();
}

void TomsResonantFilter::updateCoefficients() noexcept
{
    // Not prewarped: the ring sits at 50 Hz - 1 kHz, far below where the warping would show.
    const auto A = dampingFactor (dampingInput);
    const auto w0 = 6.2831855f * frequency / fs;
    const auto alpha = std::sin (w0) / (2.0f * resonance);
    const auto cosW0 = std::cos (w0);
    const auto D = 1.0f + A + alpha * A;
    b0 = (1.0f + alpha) / D;
    b1 = -2.0f * cosW0 / D;
    b2 = (1.0f - alpha) / D;
    a1 = -2.0f * cosW0 * (1.0f + A) / D;
    a2 = (1.0f + A - alpha * A) / D;
}

void TomsResonantFilter::processBlock (const chowdsp::BufferView<float>& block) noexcept
{
    auto* data = block.getWritePointer (0);
    auto core = loadCore();
    for (int n = 0; n < block.getNumSamples(); ++n)
        data[n] = core.processSample (data[n]);
    // Only z1 and z2 are written back; the stored coefficients stay as they were.
    storeCore (core);
}
} // namespace vamba::dsp
