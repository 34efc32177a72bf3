#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vamba::test
{
/** The smallest processor that can own parameters: no audio, no editor, one program. Tests hand
    it a parameter tree and read the parameters (and their host indices) back from it; a layout
    of buses, when given, is the only thing that sets one apart from another. */
struct TestProcessor : juce::AudioProcessor
{
    TestProcessor() = default;
    explicit TestProcessor (const BusesProperties& buses) : juce::AudioProcessor (buses) {}

    const juce::String getName() const override { return "test"; }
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
};
} // namespace vamba::test
