/*
 * Tests the bounds of DrumSwing, which retimes note-ons and holds events due in later blocks in a
 * pending buffer. Bursts far beyond its reserved byte counts must take no heap memory, leave the
 * host's buffer unchanged, and lose no event: events handed out plus events still pending equal
 * events given. retime must never move an event earlier, nor later by more than one swing cycle,
 * across tempos, positions and amounts. Inside the processor, an oversized burst into a
 * default-size MIDI buffer must allocate nothing and leave that buffer empty, and the swung events
 * must reach the voices' block buffer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "instrument/processor.h"
#include "dsp/timing/swing.h"
#include "testing/test_signals.h"
#include "tests/support/alloc_counter.h"

namespace swing_bounds_test
{
using vamba::dsp::DrumSwing;
using vamba::test::sampleRate;
constexpr int blockSize = 512;
/** A note-on takes 3 message bytes plus the buffer's 6 bytes of time and size. */
constexpr size_t noteBytes = 9;

// Builds a playing position at the given tempo and quarter-note position.
vamba::HostPosition positionAt (double quarterNotes, double bpm)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (bpm);
    info.setPpqPosition (quarterNotes);
    info.setIsPlaying (true);
    return info;
}

/** A burst of note-ons spread over a block, in a buffer of JUCE's default size. */
juce::MidiBuffer burst (size_t numEvents)
{
    juce::MidiBuffer midi;
    for (size_t i = 0; i < numEvents; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (int) (i % 42), (juce::uint8) 100), (int) ((i * 7) % blockSize));
    return midi;
}

struct SwingBounds : ::testing::Test
{
    SwingBounds()
    {
        swing.prepare (sampleRate);
        // The amount is normalised; 1 is its top.
        params.amount->setValueNotifyingHost (1.0f); // the most movement
    }

    /** Runs blocks of `numEvents` each at the tempo; answers the events handed out in them. */
    size_t runBlocks (int numBlocks, size_t numEvents, double bpm, std::uint64_t& allocations)
    {
        size_t handedOut = 0;
        double quarterNotes = 0.0;
        for (int block = 0; block < numBlocks; ++block)
        {
            auto midi = burst (numEvents);
            // Copies the raw bytes so the buffer can be checked after processing.
            const auto before = midi.data;

            vamba::test::AllocationCounter counter;
            const auto& out = swing.process (midi, blockSize, positionAt (quarterNotes, bpm));
            allocations += counter.count();

            EXPECT_EQ (midi.data, before) << "the host's buffer is left as it came";
            for (const auto event : out)
            {
                EXPECT_GE (event.samplePosition, 0);
                EXPECT_LT (event.samplePosition, blockSize);
                ++handedOut;
            }
            // The pending buffer never grows past its reserve, however many events wait.
            EXPECT_LE ((size_t) swing.get_pending().data.size(), DrumSwing::reserved_bytes);
            // At 120 BPM one 512-sample block advances the position by 512 / sampleRate * 2
            // quarter notes.
            quarterNotes += blockSize / sampleRate * bpm / 60.0;
        }
        return handedOut;
    }

    vamba::dsp::SwingParams params { nullptr };
    DrumSwing swing { params };
};

struct BurstCase
{
    size_t numEvents;
    const char* what;
};

// The second and third counts exceed the pending reserve and the block reserve by the room of 100
// more note-ons, at 9 bytes each.
constexpr BurstCase burstCases[] {
    { 100, "well inside the reserve" },
    { DrumSwing::reserved_bytes / noteBytes + 100, "beyond the waiting buffer's room" },
    { DrumSwing::block_reserved_bytes / noteBytes + 100, "beyond every buffer's room" },
};

TEST_F (SwingBounds, ABurstOfAnySizeTakesNoMemoryAndLosesNoEvent)
{
    for (const auto& c : burstCases)
    {
        DrumSwing fresh { params };
        fresh.prepare (sampleRate);
        std::uint64_t allocations = 0;
        size_t handedOut = 0;
        double quarterNotes = 0.0;
        constexpr int numBlocks = 40;
        for (int block = 0; block < numBlocks; ++block)
        {
            // Blocks 0 to 3 carry the burst, and the remaining 36 blocks give waiting events time
            // to come due.
            auto midi = burst (block < 4 ? c.numEvents : 0); // a few bursts, then blocks that drain
            const auto before = midi.data;
            vamba::test::AllocationCounter counter;
            const auto& out = fresh.process (midi, blockSize, positionAt (quarterNotes, 120.0));
            allocations += counter.count();
            EXPECT_EQ (midi.data, before) << c.what << ": the host's buffer is left as it came";
            handedOut += (size_t) out.getNumEvents();
            quarterNotes += blockSize / sampleRate * 2.0;
        }
        EXPECT_EQ (allocations, 0u) << c.what;
        // Events are conserved: four bursts in, and each is either handed out or still pending.
        EXPECT_EQ (handedOut + (size_t) fresh.get_pending().getNumEvents(), 4 * c.numEvents) << c.what;
    }
}

TEST_F (SwingBounds, ATinyTempoNeitherGrowsTheWaitingBufferNorLosesEvents)
{
    // At 0.001 BPM a swing cycle lasts hours: nearly every swung event waits far beyond the test.
    constexpr int numBlocks = 300;
    // 300 blocks of 64 events is 19200 events to account for.
    constexpr size_t perBlock = 64;
    std::uint64_t allocations = 0;
    const auto handedOut = runBlocks (numBlocks, perBlock, 0.001, allocations);
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (handedOut + (size_t) swing.get_pending().getNumEvents(), numBlocks * perBlock);
}

struct CycleCase
{
    double bpm;
    double cyclesPerQuarter;
    double quarterNotes;
};

// Includes the tempo extremes of 0.001 and 999 BPM and a position of a million quarter notes.
constexpr CycleCase cycleCases[] {
    { 0.001, 1.0, 0.0 }, { 0.001, 2.0, 0.3 }, { 1.0, 1.0, 7.9 }, { 120.0, 1.0, 0.0 },
    { 120.0, 2.0, 123.456 }, { 999.0, 2.0, 3.0 }, { 60.0, 1.0, 1.0e6 },
};

TEST (SwingCycle, NoEventMovesByMoreThanOneCycle)
{
    for (const auto& c : cycleCases)
        for (const float amount : { 0.0f, 0.5f, 1.0f })
            for (const int t : { 0, 1, 100, 511, 4095, 48000 })
            {
                DrumSwing::Timing timing;
                timing.sample_rate = sampleRate;
                timing.beats_per_second = c.bpm / 60.0;
                timing.quarter_notes = c.quarterNotes;
                timing.cycles_per_quarter = c.cyclesPerQuarter;
                // The exponent comes from the amount, so amount 0, a midpoint and the maximum are
                // each checked.
                timing.exponent = DrumSwing::exponent_for (amount);

                // One cycle: a quarter note ("1/8") or an eighth ("1/16") at the tempo.
                const auto cycleSamples = sampleRate * 60.0 / c.bpm / c.cyclesPerQuarter;
                const auto moved = DrumSwing::retime (t, timing);
                // An event is never moved earlier than its original sample.
                EXPECT_GE (moved, t) << c.bpm << " " << t;
                EXPECT_LE ((double) (moved - t), cycleSamples) << c.bpm << " " << t;
            }
}

struct FixedPlayHead : juce::AudioPlayHead
{
    // Always 120 BPM and playing, at the position the test advances.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (quarterNotes);
        info.setIsPlaying (true);
        return info;
    }
    double quarterNotes = 0.0;
};

TEST (SwingInTheProcessor, ABurstIntoAHostBufferOfDefaultSizeTakesNoMemory)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    processor.prepareToPlay (sampleRate, blockSize);
    FixedPlayHead playHead;
    processor.setPlayHead (&playHead);
    auto& amount = *processor.getState().params.swing.amount;
    amount.setValueNotifyingHost (1.0f);

    juce::AudioBuffer<float> buffer { processor.getTotalNumOutputChannels(), blockSize };
    std::uint64_t allocations = 0;
    for (int block = 0; block < 20; ++block)
    {
        // JUCE's default buffer holds just what the host put in, nothing spare.
        auto midi = burst (block % 4 == 0 ? DrumSwing::block_reserved_bytes / noteBytes + 50 : 3);
        vamba::test::AllocationCounter counter;
        processor.processBlock (buffer, midi);
        allocations += counter.count();
        // After processing, the host's MIDI buffer holds no events.
        EXPECT_TRUE (midi.isEmpty()) << "the instrument sends no MIDI";
        playHead.quarterNotes += blockSize / sampleRate * 2.0;
    }
    EXPECT_EQ (allocations, 0u);
    processor.setPlayHead (nullptr);
}

TEST (SwingInTheProcessor, TheBlockHandsTheSwungEventsToTheVoicesBuffer)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    processor.prepareToPlay (sampleRate, blockSize);
    FixedPlayHead playHead;
    processor.setPlayHead (&playHead);
    // With no swing the event should keep its sample position of 100.
    processor.getState().params.swing.amount->setValueNotifyingHost (0.0f); // nothing moves

    juce::AudioBuffer<float> buffer { processor.getTotalNumOutputChannels(), blockSize };
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 100);
    processor.processBlock (buffer, midi);

    // The events the swing stage handed to the voices for this block.
    const auto& voices = processor.get_swing().get_block_events();
    ASSERT_EQ (voices.getNumEvents(), 1);
    EXPECT_EQ (voices.getFirstEventTime(), 100);
    processor.setPlayHead (nullptr);
}
} // namespace swing_bounds_test
