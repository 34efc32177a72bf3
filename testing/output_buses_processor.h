#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vamba::test
{
/** A processor with the instrument's output layouts: "Main" alone, or "Main" and sixteen
    further stereo buses that start disabled. */
struct OutputBusesProcessor : juce::AudioProcessor
{
    explicit OutputBusesProcessor (int numBuses) : juce::AudioProcessor (properties (numBuses)) {}

    const juce::String getName() const override { return "outputs"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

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
