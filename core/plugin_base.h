#pragma once

#include <memory>
#include <utility>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/program_adapter.h"

namespace chowdsp
{
/** The wrapper name a host gets: "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2";
    for an undefined wrapper "CLAP" when running inside a CLAP wrapper, else "Undefined"; an unknown
    type gives an empty text. */
juce::String wrapper_type_text (juce::AudioProcessor::WrapperType type, bool insideClapWrapper);

/** The processor base every plug-in of this framework shares: it owns the plug-in state (built
    right after the buses, from the processor itself) and the program adapter, saves and loads the
    state block, and runs an effect-style block: denormals off, audio-thread parameter
    notifications delivered, then processAudioBlock. */
template <typename StateType>
class PluginBase : public juce::AudioProcessor
{
public:
    explicit PluginBase (const BusesProperties& layout)
        : juce::AudioProcessor (layout),
          state (*this)
    {
    }

    ~PluginBase() override = default;

    const juce::String getName() const override { return JUCE_APPLICATION_NAME_STRING; }

    /** Only remembers the rate and block size; processors that prepare DSP replace it. */
    void prepareToPlay (double sampleRate, int samplesPerBlock) override
    {
        state.getParameterListeners().audioStopped();
        setRateAndBufferSizeDetails (sampleRate, samplesPerBlock);
    }

    void releaseResources() override { state.getParameterListeners().audioStopped(); }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        juce::ScopedNoDenormals noDenormals;
        state.getParameterListeners().callAudioThreadBroadcasters();
        processAudioBlock (buffer);
    }

    /** No double-precision path. */
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return programAdapter->getNumPrograms(); }
    int getCurrentProgram() override { return programAdapter->getCurrentProgram(); }
    void setCurrentProgram (int index) override { programAdapter->setCurrentProgram (index); }
    const juce::String getProgramName (int index) override { return programAdapter->getProgramName (index); }
    void changeProgramName (int index, const juce::String& newName) override { programAdapter->changeProgramName (index, newName); }

    /** Appends the state block to the host's block. Message thread. */
    void getStateInformation (juce::MemoryBlock& data) override { state.serialize (data); }

    /** Loads a state block: at once on the message thread, queued from any other thread. */
    void setStateInformation (const void* data, int sizeInBytes) override
    {
        juce::MemoryBlock block;
        if (data != nullptr && sizeInBytes > 0)
            block.append (data, (size_t) sizeInBytes);
        state.deserialize (std::move (block));
    }

    /** The effect-style block body. */
    virtual void processAudioBlock (juce::AudioBuffer<float>& buffer) = 0;

    /** Names the wrapper hosting this processor. No CLAP wrapper exists in this build. */
    virtual juce::String getWrapperTypeString() const { return wrapper_type_text (wrapperType, false); }

    StateType& getState() noexcept { return state; }
    const StateType& getState() const noexcept { return state; }

protected:
    StateType state;
    std::unique_ptr<ProgramAdapter::BaseProgramAdapter> programAdapter = std::make_unique<ProgramAdapter::BaseProgramAdapter>();

private:
    JUCE_DECLARE_NON_COPYABLE (PluginBase)
};

/** The instrument variant: takes MIDI and hands every block, MIDI included, to processSynth. */
template <typename StateType>
class SynthBase : public PluginBase<StateType>
{
public:
    using PluginBase<StateType>::PluginBase;

    bool acceptsMidi() const override { return true; }

    using PluginBase<StateType>::processBlock;

    /** Denormals flushed for the whole call (restored on any exit), audio-thread parameter
        notifications delivered, then the instrument's block. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        juce::ScopedNoDenormals noDenormals;
        this->state.getParameterListeners().callAudioThreadBroadcasters();
        processSynth (buffer, midi);
    }

    /** Never called for an instrument. */
    void processAudioBlock (juce::AudioBuffer<float>&) override {}

    virtual void processSynth (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
};
} // namespace chowdsp
