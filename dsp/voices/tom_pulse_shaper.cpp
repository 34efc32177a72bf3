#include "dsp/voices/tom_pulse_shaper.h"

#include "dsp/kit/wdf/wright_omega.h"

#include <algorithm>

namespace vamba::dsp
{
float TomsPulseShaper::O::operator() (float x) const noexcept
{
    if (x < -3.3414595f)
        return 0.0f;
    if (x < 8.0f)
        return 0.63131833f + 0.36319527f * x + 0.047759313f * x * x - 0.0013142931f * x * x * x;
    return x - chowdsp::wdft::omega::log_approx (x);
}

void TomsPulseShaper::processBlock (const chowdsp::BufferView<float>& block) noexcept
{
    auto* x = block.getWritePointer (0);
    for (int n = 0; n < block.getNumSamples(); ++n)
    {
        source.setVoltage (x[n]);
        diode.incident (outerParallel.reflected());
        // Read before the downward pass: the output resistor still holds last sample's wave.
        const auto out = std::max (0.0f, chowdsp::wdft::voltage (outputResistor));
        outerParallel.incident (diode.reflected());
        x[n] = 2.0f * out;
    }
}
} // namespace vamba::dsp
