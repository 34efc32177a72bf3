/*
 * Decides which bus layouts the processor accepts. Outside AAX it requires no input bus and
 * exactly one or seventeen stereo outputs. Under AAX a separate check covers only the output buses
 * the processor currently has.
 */
#include "core/bus_layouts.h"

namespace vamba
{
namespace
{
    bool is_aax_layout_supported (const juce::AudioProcessor::BusesLayout& layout, int currentNumOutputBuses)
    {
        // Input buses may be present as long as the main input carries no channels.
        if (! layout.inputBuses.isEmpty() && layout.getMainInputChannels() != 0)
            return false;
        if (layout.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
            return false;

        // Starts at one because the main output has already been checked as stereo.
        int numEnabled = 1;
        for (int bus = 1; bus < currentNumOutputBuses; ++bus)
        {
            // A bus missing from the layout or with no channels counts as disabled and is skipped.
            if (bus >= layout.outputBuses.size() || layout.outputBuses.getReference (bus).size() == 0)
                continue;
            if (layout.outputBuses.getReference (bus) != juce::AudioChannelSet::stereo())
                return false;
            ++numEnabled;
        }
        // At most seventeen enabled outputs, the main one included.
        return numEnabled < 18;
    }
} // namespace

bool is_layout_supported (const juce::AudioProcessor::BusesLayout& layout,
                          juce::AudioProcessor::WrapperType wrapper,
                          int currentNumOutputBuses)
{
    if (wrapper == juce::AudioProcessor::wrapperType_AAX)
        return is_aax_layout_supported (layout, currentNumOutputBuses);

    if (! layout.inputBuses.isEmpty())
        return false;

    // 1 or 17 outputs: the main output alone, or all of them.
    if ((layout.outputBuses.size() & ~16) != 1)
        return false;

    for (const auto& bus : layout.outputBuses)
        if (bus != juce::AudioChannelSet::stereo())
            return false;

    return true;
}
} // namespace vamba
