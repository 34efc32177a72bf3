#include "dsp/mix/output_bus_layout.h"

#include <algorithm>

namespace vamba::dsp
{
OutputBusLayout OutputBusLayout::of (const juce::AudioProcessor& processor) noexcept
{
    OutputBusLayout layout;
    layout.bus_count = std::clamp (processor.getBusCount (false), 0, num_output_buses);
    int next = 0;
    for (int b = 0; b < layout.bus_count; ++b)
    {
        const auto* bus = processor.getBus (false, b);
        // A disabled bus has no channels; the channel count is the cheaper question.
        auto count = bus != nullptr ? bus->getNumberOfChannels() : 0;
        if (count > 0 && ! bus->isEnabled())
            count = 0;
        layout.first_channel[(size_t) b] = next;
        layout.num_channels[(size_t) b] = count;
        next += count;
    }
    return layout;
}

chowdsp::BufferView<float> OutputBusLayout::channels (juce::AudioBuffer<float>& buffer, int bus) const noexcept
{
    if (bus < 0 || bus >= bus_count)
        return {};

    const auto first = first_channel[(size_t) bus];
    // A host may hand over fewer channels than the layout promises: use those that exist.
    const auto count = std::clamp (buffer.getNumChannels() - first, 0, std::min (num_channels[(size_t) bus], 2));
    if (count == 0)
        return {};
    return { buffer.getArrayOfWritePointers() + first, count, buffer.getNumSamples() };
}
} // namespace vamba::dsp
