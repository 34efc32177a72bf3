#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

#include "core/log.h"

namespace vamba::test
{
/** A processor that only owns parameters: what the plug-in state needs of one. */
struct ParameterOwner : juce::AudioProcessor
{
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

/** Collects the program's log lines while it lives. */
struct CapturedLog : chowdsp::BaseLogger
{
    CapturedLog()
    {
        chowdsp::BaseLogger::global_logger = this;
        juce::Logger::setCurrentLogger (this);
    }

    ~CapturedLog() override
    {
        juce::Logger::setCurrentLogger (nullptr);
        chowdsp::BaseLogger::global_logger = nullptr;
    }

    void logMessage (const juce::String& message) override { lines.push_back (message.toStdString()); }

    bool contains (const std::string& text) const
    {
        for (const auto& line : lines)
            if (line.find (text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> lines;
};

/** Counts host notifications of every parameter of a processor. */
struct HostNotifications : juce::AudioProcessorListener
{
    explicit HostNotifications (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostNotifications() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changed.push_back (index);
        values.push_back (value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::vector<int> changed;
    std::vector<float> values;
};
} // namespace vamba::test
