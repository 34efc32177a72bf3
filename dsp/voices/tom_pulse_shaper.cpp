/*
 * Runs the diode pulse shaper over channel 0, in place, sample by sample.
 */
#include "dsp/voices/tom_pulse_shaper.h"

namespace vamba::dsp
{
void TomsPulseShaper::processBlock (const chowdsp::BufferView<float>& block) noexcept
{
    auto* x = block.getWritePointer (0);
    for (int n = 0; n < block.getNumSamples(); ++n)
        x[n] = processSample (x[n]);
}
} // namespace vamba::dsp
