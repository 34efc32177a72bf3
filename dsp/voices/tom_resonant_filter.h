#pragma once

#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/voices/tom_feedback_curves.h"

namespace vamba::dsp
{
/** The tom's body: a resonant second-order filter whose feedback saturates.

    With A = 0.003 x (16/3)^x (x = 1 - sustain, A from 0.003 to 0.016), w0 = 2 pi f / fs and
    alpha = sin (w0) / (2 q):
        D = 1 + A + alpha A
        b0 = (1 + alpha) / D,  b1 = -2 cos (w0) / D,  b2 = (1 - alpha) / D
        a1 = -2 cos (w0) (1 + A) / D,  a2 = (1 + A - alpha A) / D
    and per sample, in transposed form with a squashed feedback and squashed states:
        y = b0 x + z1,  s = -10 tanh (y / 10)
        z1 = 2 asinh ((b1 x + z2 + a1 s) / 2),  z2 = asinh (0.35 (b2 x + a2 s)) / 0.35
    Small signals see the plain biquad, whose gain at f is exactly 1 / A. A loud hit compresses the
    states; because the ring's frequency hangs on coefficient differences of the order of w0^2, even
    slight compression raises it a lot, so the ring starts high and glides down to f as it decays. */
class TomsResonantFilter
{
public:
    /** Damping factor A for a damping input x (1 - sustain). */
    static float dampingFactor (float x) noexcept;

    /** Takes the rate, clears the state and recomputes the coefficients. */
    void prepare (float sampleRate) noexcept;

    /** Clears the state and recomputes the coefficients from the stored settings. */
    void reset() noexcept;

    /** Recomputes the coefficients from frequency, resonance and damping input (once per block). */
    void updateCoefficients() noexcept;

    /** Filters channel 0 of the view in place with the present coefficients. */
    void processBlock (const chowdsp::BufferView<float>& block) noexcept;

    /** The coefficients and the state as plain values. Loops run on such a copy so that the state
        stays in registers instead of a round trip through memory each sample (the whole per-sample
        step is one long chain); `storeCore` puts the state back. */
    struct Core
    {
        float b0, b1, b2, a1, a2, z1, z2;

        [[gnu::always_inline]] float processSample (float x) noexcept
        {
            const auto y = b0 * x + z1;
            // The fed-back output, negated and held within +-10.
            const auto s = tom_feedback::tanhOf (0.1f * y) / -0.1f;
            float u1, u2;
            tom_feedback::asinhOfBoth (0.5f * (b1 * x + z2 + a1 * s), 0.35f * (b2 * x + a2 * s), u1, u2);
            z1 = 2.0f * u1;
            z2 = u2 / 0.35f;
            return y;
        }
    };

    Core loadCore() const noexcept { return { b0, b1, b2, a1, a2, z1, z2 }; }
    void storeCore (const Core& core) noexcept
    {
        z1 = core.z1;
        z2 = core.z2;
    }

    // Settings, written by the voice at the start of every active block.
    float frequency = 1000.0f;
    float resonance = 0.7071f;
    /** 1 - sustain. */
    float dampingInput = 1.0f;

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

private:
    float fs = 48000.0f;
    float z1 = 0.0f, z2 = 0.0f;
};
} // namespace vamba::dsp
