/*
 * Runs the processor for 400 blocks with all seventeen stereo outputs enabled, counting heap
 * allocations inside each processBlock call and requiring none while the output stays audible.
 * Between blocks the test edits parameters as the message thread would, swaps the play head for
 * none, reports tempos that include zero, negative, NaN and infinite values, and drops the
 * position entirely on some blocks. The MIDI covers every voice at once, unmapped notes, zero
 * velocities and all sixteen channels. Each of these paths must therefore avoid the heap as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "instrument/processor.h"
#include "testing/set_parameter.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/fake_play_head.h"

namespace processor_realtime_test
{
using vamba::test::setParameter;

TEST (ProcessorRealtime, BlocksTakeNoHeapMemory)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    constexpr int blockSize = 512;
    constexpr double sampleRate = 48000.0;

    juce::AudioProcessor::BusesLayout allOutputs;
    // Seventeen stereo buses, so every bus number from 0 to 16 that the strips pick below has an
    // output.
    for (int bus = 0; bus < 17; ++bus)
        allOutputs.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (processor.setBusesLayout (allOutputs));
    processor.prepareToPlay (sampleRate, blockSize);

    vamba::test::FakePlayHead playHead;
    processor.setPlayHead (&playHead);

    juce::AudioBuffer<float> buffer { processor.getTotalNumOutputChannels(), blockSize };
    juce::MidiBuffer midi;
    midi.ensureSize (4096); // as a host keeps its MIDI buffer between blocks

    auto& params = processor.getState().params;
    // Every strip sends to the reverb; a third of them play on further outputs.
    for (size_t v = 0; v < vamba::num_voices; ++v)
    {
        // Empty voice slots are skipped.
        auto* voice = processor.get_voices().voices[v];
        if (voice == nullptr)
            continue;
        auto& strip = *voice->mixerParams;
        setParameter (*strip.sends.reverb_level, -12.0f);
        // Voices 0, 3, 6 and so on up to 15 go to buses 1 + v % 16, which is 1, 4, ... 16. Every
        // other voice stays on bus 0.
        setParameter (*strip.bus, v % 3 == 0 ? (float) (1 + v % 16) : 0.0f);
    }
    // Each tempo lasts 25 blocks, chosen by (block / 25) % 7, so the invalid values each reach the
    // processor for a stretch.
    const double tempi[] { 120.0, 90.0, 0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 174.0 };

    double quarterNotes = 0.0; // the transport moves on by one block per block
    std::uint64_t allocations = 0;
    float loudest = 0.0f;
    for (int block = 0; block < 400; ++block)
    {
        // Message-thread edits between blocks: swing, grid, master level, bypass, a strip's solo.
        if (block % 10 == 0)
        {
            setParameter (*params.swing.amount, (float) (block % 100) / 100.0f);
            setParameter (*params.swing.rhythm, (float) ((block / 10) % 2));
            setParameter (*params.mixer.master_gain, -12.0f + (float) (block % 7));
            setParameter (*params.mixer.bypass, (block / 10) % 3 == 0 ? 1.0f : 0.0f);
            setParameter (*params.drum_voices.kick_a.mixer.solo, (float) ((block / 20) % 2));
        }
        // On blocks where block % 50 is 49 the position stays empty. Otherwise the bar start
        // rounds down to a multiple of four, so 9.3 quarter notes gives 8.
        playHead.position = {};
        if (block % 50 != 49)
            playHead.position = vamba::test::transport (tempi[(block / 25) % std::size (tempi)], quarterNotes, std::floor (quarterNotes / 4.0) * 4.0, true);
        // On every seventieth block (69, 139, ...) the processor has no play head at all.
        processor.setPlayHead (block % 70 == 69 ? nullptr : &playHead);

        midi.clear();
        // All eighteen voices at once, so the whole mix runs with every voice sounding.
        if (block % 8 == 0)
            for (int v = 0; v < (int) vamba::num_voices; ++v)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + v, (juce::uint8) 100), v * 7);
        // Every fifth block carries 64 extra note-ons. Their notes 36 + (i*7) % 42 reach the
        // unmapped 54 to 59, and their velocity i % 128 is 0 for i = 0.
        const int numEvents = block % 5 == 0 ? 64 : 3;
        for (int i = 0; i < numEvents; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1 + i % 16, 36 + (i * 7) % 42, (juce::uint8) (i % 128)), (i * 37) % blockSize);

        // The counter spans only processBlock, so building the MIDI buffer in the test is not
        // counted.
        vamba::test::AllocationCounter counter;
        processor.processBlock (buffer, midi);
        allocations += counter.count();
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            loudest = std::max (loudest, buffer.getMagnitude (channel, 0, blockSize));

        // 512 / 48000 * 2 is about 0.0213 quarter notes, a 120 BPM advance whatever tempo the play
        // head reports.
        quarterNotes += blockSize / sampleRate * 2.0;
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (loudest, 0.01f);
    // The play head is detached before the local one is destroyed.
    processor.setPlayHead (nullptr);
}
} // namespace processor_realtime_test
