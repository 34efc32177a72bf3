#pragma once

namespace vamba::dsp
{
/** Algebraic soft clip of a block in place: u = preGain x, y = postGain u / sqrt (1 + u^2),
    a smooth curve into -postGain..postGain with slope preGain x postGain at 0.

    Each full group of four samples takes u x rsqrt (u^2 + 1) with the vector unit's
    reciprocal-square-root estimate, unrefined (rsqrtps on x86: about 12 correct bits, so |y| may
    pass postGain by up to about 0.04 %; NEON's estimate has about 8 bits, 0.4 %). The last
    numSamples mod 4 samples take the exact square root and division. The estimate is part of the
    voices' sound and their cost: it is not refined. */
void algebraic_soft_clip (float* data, int numSamples, float preGain, float postGain = 1.0f) noexcept;

/** One sample of the same curve, exact: postGain u / sqrt (1 + u^2). */
float algebraic_soft_clip_exact (float x, float preGain, float postGain = 1.0f) noexcept;
} // namespace vamba::dsp
