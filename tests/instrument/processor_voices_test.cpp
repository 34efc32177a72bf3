#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "instrument/processor.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/log_capture.h"

namespace processor_voices_test
{
using namespace vamba;
using vamba::test::sampleRate;
constexpr int blockSize = 512;

/** A processor prepared as a host prepares it, without a play head (the MIDI reaches the voices as it came). */
struct ProcessorVoices : ::testing::Test
{
    ProcessorVoices() { processor.prepareToPlay (sampleRate, blockSize); }

    /** Renders one block with `midi`; returns each voice's published block peak. */
    std::array<float, num_voices> render (juce::MidiBuffer midi = {})
    {
        processor.processBlock (buffer, midi);
        std::array<float, num_voices> peaks {};
        for (size_t v = 0; v < num_voices; ++v)
            peaks[v] = processor.get_voices().voices[v]->blockPeak.load (std::memory_order_acquire);
        return peaks;
    }

    juce::ScopedJuceInitialiser_GUI messageManager;
    Vamba processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
};

juce::MidiBuffer noteOn (int channel, int note, int velocity, int position = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), position);
    return midi;
}

TEST_F (ProcessorVoices, EachVoicesTwoNotesSoundThatVoiceOnly)
{
    struct Case { int noteBase, channel; };
    constexpr Case cases[] { { 60, 1 }, { 36, 10 }, { 60, 16 } };
    for (size_t v = 0; v < num_voices; ++v)
        for (auto [noteBase, channel] : cases)
        {
            processor.prepareToPlay (sampleRate, blockSize); // every voice silent again
            const auto peaks = render (noteOn (channel, noteBase + (int) v, 100));
            for (size_t other = 0; other < num_voices; ++other)
            {
                if (other == v)
                    EXPECT_GT (peaks[other], 0.0f) << "note " << noteBase + (int) v << " channel " << channel;
                else
                    EXPECT_EQ (peaks[other], 0.0f) << "note " << noteBase + (int) v << " sounded voice " << other;
            }
        }
}

TEST_F (ProcessorVoices, OtherNotesAndSilentNoteOnsSoundNothing)
{
    juce::MidiBuffer midi = noteOn (1, 78, 127);
    midi.addEvent (juce::MidiMessage::noteOn (1, 35, (juce::uint8) 127), 10);
    midi.addEvent (juce::MidiMessage::noteOn (1, 54, (juce::uint8) 127), 20);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 30);
    midi.addEvent (juce::MidiMessage::noteOff (1, 61), 40);
    for (int block = 0; block < 4; ++block)
        for (auto peak : render (block == 0 ? midi : juce::MidiBuffer {}))
            EXPECT_EQ (peak, 0.0f);
}

TEST_F (ProcessorVoices, TwoFreshlyPreparedProcessorsRenderTheSameSamples)
{
    // Several circuits keep their charge across a re-preparation (their settled state), so the
    // repeatable render is the one of a freshly built processor prepared once (the fixture's has
    // been prepared already). Humanised, so the generator seeded at preparation is part of what
    // must repeat. Every voice renders into a block of its own, and every one is compared.
    juce::MidiBuffer midi;
    for (int v = 0; v < (int) num_voices; ++v)
        midi.addEvent (juce::MidiMessage::noteOn (1 + v % 16, (v % 2 == 0 ? 60 : 36) + v, (juce::uint8) (40 + 5 * v)), 17 * v);

    const auto renderFresh = [&]
    {
        Vamba fresh;
        vamba::test::setParameter (*fresh.getState().params.humanizer.humanize, 0.8f);
        fresh.prepareToPlay (sampleRate, blockSize);
        std::vector<float> samples;
        for (int block = 0; block < 8; ++block)
        {
            auto blockMidi = block == 0 ? midi : juce::MidiBuffer {};
            fresh.processBlock (buffer, blockMidi);
            for (auto* voice : fresh.get_voices().voices)
                for (int i = 0; i < voice->blockView.getNumSamples(); ++i)
                    samples.push_back (voice->blockView.getReadPointer (0)[i]);
        }
        return samples;
    };

    const auto first = renderFresh();
    const auto second = renderFresh();
    ASSERT_EQ (first.size(), second.size());
    EXPECT_TRUE (first == second);
    EXPECT_GT (*std::max_element (first.begin(), first.end()), 0.0f);
}

TEST_F (ProcessorVoices, HitsLightTheStepMaskOfTheirStep)
{
    render (noteOn (1, 60 + (int) voice_index (Voice::Clap), 100));
    // Without a play head the step is 0.
    EXPECT_EQ (processor.get_voices().stepMasks[0].load(), 1u << voice_index (Voice::Clap));
    for (size_t s = 1; s < 16; ++s)
        EXPECT_EQ (processor.get_voices().stepMasks[s].load(), 0u) << s;
}

TEST (ProcessorVoiceArena, PreparationLogsEachNeedAndGivesEveryVoiceItsNeedPlus64)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    Vamba processor;

    for (int blockSize : { 512, 64, 2048 })
    {
        test::LogCapture log;
        processor.prepareToPlay (sampleRate, blockSize);

        const auto needs = log.starting_with ("Voice ");
        ASSERT_EQ (needs.size(), num_voices);
        // Each voice's slice: its need plus 64, rounded up to whole 32-byte lines.
        size_t total = 0;
        for (size_t v = 0; v < num_voices; ++v)
        {
            const auto prefix = "Voice " + std::string { processor.get_voices().voices[v]->getName() } + " needs arena bytes: ";
            ASSERT_EQ (needs[v].rfind (prefix, 0), 0u) << needs[v];
            const auto need = (size_t) std::stoull (needs[v].substr (prefix.size()));
            total += (need + 64 + 31) / 32 * 32;
            EXPECT_EQ (processor.get_voices().voiceScratch (v).get_total_num_bytes(), (need + 64 + 31) / 32 * 32) << needs[v];
        }
        const auto sized = log.starting_with ("Drum voices arena allocated: ");
        ASSERT_EQ (sized.size(), 1u);
        EXPECT_EQ (sized[0], "Drum voices arena allocated: " + std::to_string (total));
        EXPECT_EQ (processor.get_voices().scratchArena.get_total_num_bytes(), total);
    }
}
} // namespace processor_voices_test
