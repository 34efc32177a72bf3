#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "instrument/processor.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"

namespace processor_mix_test
{
using vamba::test::setParameter;
using vamba::test::sampleRate;
constexpr int blockSize = 512;
/** More than the 50 ms master level ramp: 2400 samples. */
constexpr int fadeBlocks = 5;

/** The loudest sample of a pair of channels. */
float magnitude (const juce::AudioBuffer<float>& buffer, int firstChannel)
{
    return std::max (buffer.getMagnitude (firstChannel, 0, buffer.getNumSamples()),
                     buffer.getMagnitude (firstChannel + 1, 0, buffer.getNumSamples()));
}

/** A prepared processor without a play head, so MIDI reaches the voices as it comes. */
struct MixingProcessor : ::testing::Test
{
    MixingProcessor() { processor.prepareToPlay (sampleRate, blockSize); }

    void useAllOutputs()
    {
        juce::AudioProcessor::BusesLayout layout;
        for (int bus = 0; bus < 17; ++bus)
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** One block; `notes` start at its first sample. */
    const juce::AudioBuffer<float>& runBlock (std::initializer_list<int> notes = {})
    {
        buffer.setSize (processor.getTotalNumOutputChannels(), blockSize, false, false, true);
        midi.clear();
        for (auto note : notes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
        processor.processBlock (buffer, midi);
        return buffer;
    }

    /** The loudest sample of channels `firstChannel` and the next over `numBlocks` blocks,
        the first of which hits Kick A. */
    float kickLevel (int firstChannel, int numBlocks = 4)
    {
        float peak = magnitude (runBlock ({ kickNote }), firstChannel);
        for (int b = 1; b < numBlocks; ++b)
            peak = std::max (peak, magnitude (runBlock(), firstChannel));
        return peak;
    }

    vamba::dsp::VoiceMixerParams& kickStrip() { return processor.getState().params.drum_voices.kick_a.mixer; }

    static constexpr int kickNote = 36; // Kick A: 36 + its voice index

    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

TEST_F (MixingProcessor, AVoiceNoteSoundsOnMain)
{
    EXPECT_GT (kickLevel (0), 0.01f);
}

TEST_F (MixingProcessor, AVoiceRoutedToBusThreePlaysThereAndNotOnMain)
{
    useAllOutputs();
    setParameter (*kickStrip().sends.reverb_level, -45.0f); // no reverb return on "Main"
    setParameter (*kickStrip().bus, 3.0f);                 // "bus 3"

    // Channel pairs: "Main" 0 and 1, bus k 2k and 2k + 1.
    float main = 0.0f, bus3 = 0.0f, others = 0.0f;
    for (int b = 0; b < 4; ++b)
    {
        const auto& out = b == 0 ? runBlock ({ kickNote }) : runBlock();
        main = std::max (main, magnitude (out, 0));
        bus3 = std::max (bus3, magnitude (out, 6));
        for (int bus = 1; bus < 17; ++bus)
            if (bus != 3)
                others = std::max (others, magnitude (out, 2 * bus));
    }
    EXPECT_GT (bus3, 0.01f);
    EXPECT_EQ (main, 0.0f);
    EXPECT_EQ (others, 0.0f);
}

TEST_F (MixingProcessor, MuteSilencesTheVoice)
{
    setParameter (*kickStrip().mute, 1.0f);
    // A silent voice's gain settles at its target every block, so the hit starts muted.
    runBlock();
    EXPECT_EQ (kickLevel (0), 0.0f);
}

TEST_F (MixingProcessor, BypassFadesMainToSilence)
{
    auto& mixer = processor.getState().params.mixer;
    runBlock ({ kickNote });
    setParameter (*mixer.bypass, 1.0f);

    // Still fading in the first block, silent once the 50 ms ramp is over; the kick is hit in
    // every block so there is always something to fade.
    EXPECT_GT (magnitude (runBlock ({ kickNote }), 0), 0.0f);
    for (int b = 1; b < fadeBlocks; ++b)
        runBlock ({ kickNote });
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ (magnitude (runBlock ({ kickNote }), 0), 0.0f) << b;
}

TEST (ProcessorMix, FreshPreparationsRenderTheSameMidiIdentically)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    // A processor of its own for each render, with the reverb sends off.
    const auto render = []
    {
        vamba::Vamba processor;
        for (auto* voice : processor.get_voices().voices)
            if (voice != nullptr)
                setParameter (*voice->mixerParams->sends.reverb_level, -45.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> out { processor.getTotalNumOutputChannels(), blockSize };
        juce::MidiBuffer midi;
        std::vector<float> samples;
        for (int b = 0; b < 24; ++b)
        {
            // Every voice at the start, some again later.
            midi.clear();
            const auto notes = b % 6 == 0 ? std::vector<int> { 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53 }
                                          : b % 6 == 3 ? std::vector<int> { 60, 64, 70, 77 } : std::vector<int> {};
            for (auto note : notes)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 5 * note % blockSize);
            processor.processBlock (out, midi);
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
                samples.insert (samples.end(), out.getReadPointer (ch), out.getReadPointer (ch) + blockSize);
        }
        return samples;
    };

    const auto first = render();
    const auto second = render();
    ASSERT_EQ (first.size(), second.size());
    EXPECT_GT (*std::max_element (first.begin(), first.end()), 0.0f);
    const auto diff = std::mismatch (first.begin(), first.end(), second.begin());
    EXPECT_TRUE (diff.first == first.end()) << "first difference at sample " << (diff.first - first.begin());
}
} // namespace processor_mix_test
