#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "testing/test_processor.h"

namespace vamba::test
{
/** A processor with the instrument's output layouts: "Main" alone, or "Main" and sixteen
    further stereo buses that start disabled. */
struct OutputBusesProcessor : TestProcessor
{
    explicit OutputBusesProcessor (int numBuses) : TestProcessor (properties (numBuses)) {}

    void enable_bus (int bus, bool shouldBeEnabled = true) { getBus (false, bus)->enable (shouldBeEnabled); }

    /** A block buffer with every enabled bus's channels. */
    juce::AudioBuffer<float> make_buffer (int numSamples) const
    {
        juce::AudioBuffer<float> buffer { getTotalNumOutputChannels(), numSamples };
        buffer.clear();
        return buffer;
    }

private:
    static BusesProperties properties (int numBuses)
    {
        BusesProperties props;
        props.addBus (false, "Main", juce::AudioChannelSet::stereo(), true);
        for (int b = 1; b < numBuses; ++b)
            props.addBus (false, "Bus " + juce::String (b), juce::AudioChannelSet::stereo(), false);
        return props;
    }
};
} // namespace vamba::test
