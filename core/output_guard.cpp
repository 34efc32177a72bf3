#include "core/output_guard.h"

#include "platform/vector_ops.h"

namespace vamba
{
bool output_is_broken (const juce::AudioBuffer<float>& buffer) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        // max_magnitude answers NaN when any sample is NaN, so "not below the limit" catches both.
        const auto peak = vec::max_magnitude (buffer.getReadPointer (channel), buffer.getNumSamples());
        if (! (peak < output_guard_limit))
            return true;
    }
    return false;
}
} // namespace vamba
