#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "instrument/processor.h"
#include "testing/set_parameter.h"

namespace vamba::test
{
/** A host transport that plays at 120 BPM from the start of the bar. */
struct PlayingTransport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (quarterNotes);
        info.setPpqPositionOfLastBarStart (0.0);
        info.setIsPlaying (true);
        return info;
    }

    double quarterNotes = 0.0;
};

/** The instrument prepared as a host runs it, with a playing transport, for the dense kit: all
    eighteen voices hit on every sixteenth at 120 BPM. The caller keeps HOME isolated (the
    processor writes logs and settings there). */
struct DenseKitRig
{
    static constexpr double sampleRate = 48000.0;
    /** One sixteenth note at 120 BPM. */
    static constexpr int sixteenthSamples = (int) (sampleRate * 60.0 / 120.0 / 4.0);

    explicit DenseKitRig (int blockSizeToUse = 512, bool allOutputs = false)
        : blockSize (blockSizeToUse)
    {
        if (allOutputs)
        {
            juce::AudioProcessor::BusesLayout layout;
            for (int bus = 0; bus < 17; ++bus)
                layout.outputBuses.add (juce::AudioChannelSet::stereo());
            processor.setBusesLayout (layout);
        }
        buffer.setSize (processor.getTotalNumOutputChannels(), blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        processor.setPlayHead (&transport);
        midi.ensureSize (4096);
    }

    ~DenseKitRig() { processor.setPlayHead (nullptr); }

    /** One block with the events now in `midi`; the transport moves on by the block. */
    void runBlock()
    {
        processor.processBlock (buffer, midi);
        transport.quarterNotes += blockSize / sampleRate * 2.0;
    }

    /** Puts this block's hits of every voice on every sixteenth (note 36 + v) into `midi`. */
    void addSixteenthHits()
    {
        midi.clear();
        while (nextHit < blockSize)
        {
            for (int v = 0; v < (int) vamba::num_voices; ++v)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + v, (juce::uint8) 100), nextHit);
            nextHit += sixteenthSamples;
        }
        nextHit -= blockSize;
    }

    /** Each voice's effect main knobs (their amounts) at their maxima. */
    void maximiseEffectAmounts()
    {
        for (auto* voice : processor.get_voices().voices)
            if (voice != nullptr && voice->effectsChain)
                for (auto* param : voice->effectsChain->getParams())
                    if (param != nullptr)
                        param->setValueNotifyingHost (1.0f);
    }

    /** Every strip's reverb send at -12 dB, so the reverb always has work. */
    void openReverbSends()
    {
        for (auto* voice : processor.get_voices().voices)
            if (voice != nullptr)
                setParameter (*voice->mixerParams->sends.reverb_level, -12.0f);
    }

    const int blockSize;
    int nextHit = 0;
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    PlayingTransport transport;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
} // namespace vamba::test
