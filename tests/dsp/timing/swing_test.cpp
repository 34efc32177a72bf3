/*
 * Tests DrumSwing, which moves off-beat MIDI notes later according to an amount and a rhythm and
 * reads the beat from the host's position and tempo. Each fixture prepares its swing before use,
 * because an unprepared swing leaves events where they are. A note moved past the end of its block
 * is held in get_pending() with an offset into the next block, and comes out of the next process
 * call ahead of that block's own events. The cases fix exact sample positions, what broken host
 * timing does, and that preparing again keeps what waits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/timing/swing.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"

namespace swing_test
{
using vamba::dsp::DrumSwing;
using vamba::test::sampleRate;

// At 120 BPM a quarter note lasts half a second, so callers pass seconds × 2; the tempo is
// optional so a host that reports none can be tested.
vamba::HostPosition positionAt (double quarterNotes, std::optional<double> bpm = 120.0)
{
    juce::AudioPlayHead::PositionInfo info;
    if (bpm)
        info.setBpm (*bpm);
    info.setPpqPosition (quarterNotes);
    info.setIsPlaying (true);
    return info;
}

struct SwingFixture : ::testing::Test
{
    // Preparing here matters: UnpreparedSwingLeavesEventsInPlace shows that without it no event
    // moves.
    SwingFixture() { swing.prepare (sampleRate); }

    void set (float amount, vamba::dsp::SwingRhythm rhythm)
    {
        params.amount->setValueNotifyingHost (amount);
        // The rhythm parameter takes the enum's index as a float, with 0 if the rhythm has no
        // index.
        vamba::test::setParameter (*params.rhythm, (float) vamba::enum_index (rhythm).value_or (0));
    }

    static juce::MidiBuffer noteAt (int samplePosition, int note = 60)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), samplePosition);
        return midi;
    }

    // Flattening to (position, note) pairs lets one comparison check count, order and place
    // together.
    static std::vector<std::pair<int, int>> events (const juce::MidiBuffer& midi)
    {
        std::vector<std::pair<int, int>> result; // (position, note)
        for (const auto event : midi)
            result.emplace_back (event.samplePosition, event.getMessage().getNoteNumber());
        return result;
    }

    // params must be declared before swing, since members are built in declaration order and swing
    // is built from params.
    vamba::dsp::SwingParams params { nullptr };
    DrumSwing swing { params };
};

struct GoldenCase
{
    float amount;
    vamba::dsp::SwingRhythm rhythm;
    int from;
    int to;
};

// At 48 kHz and 120 BPM a beat is 24000 samples; 18188 / 24000 ≈ 0.758, which is 0.5 raised to the
// 0.4 that exponent_for gives at full amount, and the sixteenth case is the same fraction of 12000
// (9094).
constexpr GoldenCase goldenCases[] {
    { 1.0f, vamba::dsp::SwingRhythm::Eighth, 12000, 18188 },   // the off-beat eighth at 0.758 of its beat
    { 1.0f, vamba::dsp::SwingRhythm::Sixteenth, 6000, 9094 },  // the off-beat sixteenth
    { 1.0f, vamba::dsp::SwingRhythm::Eighth, 24000, 24000 },   // on the beat: never moved
    { 1.0f, vamba::dsp::SwingRhythm::Sixteenth, 12000, 12000 },
    { 1.0f, vamba::dsp::SwingRhythm::Eighth, 0, 0 },
    { 0.0f, vamba::dsp::SwingRhythm::Eighth, 12000, 12000 },   // no swing: nothing moves
    { 0.0f, vamba::dsp::SwingRhythm::Sixteenth, 6000, 6000 },
    { 0.0f, vamba::dsp::SwingRhythm::Sixteenth, 777, 777 },
    { 0.0f, vamba::dsp::SwingRhythm::Eighth, 47999, 47999 },
};

TEST_F (SwingFixture, MovesOffBeatsToTheirGoldenPositions)
{
    for (const auto& c : goldenCases)
    {
        set (c.amount, c.rhythm);
        auto midi = noteAt (c.from);
        // One 48000-sample block from song start holds both the note and its moved place, so
        // nothing may be left pending.
        const auto& out = swing.process (midi, 48000, positionAt (0.0));
        EXPECT_EQ (events (out), (std::vector<std::pair<int, int>> { { c.to, 60 } })) << c.amount << " " << c.from;
        EXPECT_TRUE (swing.get_pending().isEmpty());
    }
}

TEST_F (SwingFixture, ExponentIsComputedInSinglePrecision)
{
    // 0.39999998f is 0.4 as a float, so the double result only matches if the exponent was worked
    // out in single precision.
    EXPECT_EQ (DrumSwing::exponent_for (1.0f), (double) 0.39999998f);
    EXPECT_EQ (DrumSwing::exponent_for (0.0f), 1.0);
}

TEST_F (SwingFixture, NoAmountKeepsEveryEventAtAnySongPosition)
{
    set (0.0f, vamba::dsp::SwingRhythm::Sixteenth);
    // Samples 0 and 511 are the first and last of a 512-sample block.
    for (const double songPosition : { 0.0, 3.3, 117.01 })
        for (const int t : { 0, 1, 255, 511 })
        {
            auto midi = noteAt (t);
            const auto& out = swing.process (midi, 512, positionAt (songPosition));
            EXPECT_EQ (events (out), (std::vector<std::pair<int, int>> { { t, 60 } })) << songPosition << " " << t;
        }
}

/** Feeds one note at `noteAt` (absolute sample) through blocks of the given lengths, with the host's
    song position following the blocks, and answers where it comes out (absolute sample). */
static int playThroughBlocks (DrumSwing& swing, const std::vector<int>& blockLengths, int noteAtSample)
{
    int blockStart = 0;
    int found = -1;
    for (const auto length : blockLengths)
    {
        juce::MidiBuffer midi;
        if (noteAtSample >= blockStart && noteAtSample < blockStart + length)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), noteAtSample - blockStart);

        // The song position follows the blocks: blockStart samples are blockStart / 48000 seconds,
        // twice that in quarter notes at 120 BPM.
        const auto& out = swing.process (midi, length, positionAt (blockStart / sampleRate * 2.0));
        for (const auto event : out)
        {
            // The note must leave exactly once, and always at an offset inside the block it leaves
            // in.
            EXPECT_EQ (found, -1) << "handed out twice";
            EXPECT_LT (event.samplePosition, length);
            found = blockStart + event.samplePosition;
        }
        blockStart += length;
    }
    return found;
}

TEST_F (SwingFixture, EventsPushedPastTheBlockEndArriveInTheirBlock)
{
    set (1.0f, vamba::dsp::SwingRhythm::Eighth);
    // 48 blocks of 512 reach sample 24576, past 18188; the uneven run alternates 256 and 768 up to
    // 30000 samples, and 48 × 333 = 15984 passes 9094.
    EXPECT_EQ (playThroughBlocks (swing, std::vector<int> (48, 512), 12000), 18188);

    std::vector<int> unevenBlocks;
    for (int i = 0; i < 60; ++i)
        unevenBlocks.push_back (i % 2 == 0 ? 256 : 768);
    EXPECT_EQ (playThroughBlocks (swing, unevenBlocks, 12000), 18188);

    set (1.0f, vamba::dsp::SwingRhythm::Sixteenth);
    EXPECT_EQ (playThroughBlocks (swing, std::vector<int> (48, 333), 6000), 9094);
}

TEST_F (SwingFixture, CarriedEventsComeBeforeTheBlocksOwnAtTheSamePosition)
{
    set (1.0f, vamba::dsp::SwingRhythm::Eighth);
    // 12000 moves to 18188: offset 188 of the block starting at 18000.
    auto first = noteAt (12000, 61);
    // The note lands at 18188, 188 past the end of this 18000-sample block, so the block hands out
    // nothing.
    EXPECT_TRUE (swing.process (first, 18000, positionAt (0.0)).isEmpty());
    EXPECT_EQ (events (swing.get_pending()), (std::vector<std::pair<int, int>> { { 188, 61 } }));

    // Zero amount keeps the second note at 188, the same offset as the carried one.
    set (0.0f, vamba::dsp::SwingRhythm::Eighth);
    auto second = noteAt (188, 62);
    const auto& out = swing.process (second, 512, positionAt (18000 / sampleRate * 2.0));
    EXPECT_EQ (events (out), (std::vector<std::pair<int, int>> { { 188, 61 }, { 188, 62 } }));
}

TEST_F (SwingFixture, BrokenHostTimingNeverMovesAnEventEarlierOrOutOfReach)
{
    set (1.0f, vamba::dsp::SwingRhythm::Eighth);
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        double quarterNotes;
        std::optional<double> bpm;
        int expected; // never before 12000
    };
    const Case cases[] {
        { -1.0, 120.0, 12000 },   // before the song start: left in place
        { nan, 120.0, 18188 },    // no usable position: counted from 0
        { 0.0, nan, 18188 },      // no usable tempo: 120
        { 0.0, 0.0, 18188 },
        { 0.0, -60.0, 18188 },
        { 0.0, inf, 18188 },
        { 0.0, std::nullopt, 18188 },
        { 1.0e300, 120.0, 12000 }, // too far into the song to place: left in place, not earlier
    };
    for (const auto& c : cases)
    {
        // A fresh swing for each case keeps one case's state out of the next.
        DrumSwing fresh { params };
        fresh.prepare (sampleRate);
        auto midi = noteAt (12000);
        const auto& out = fresh.process (midi, 48000, positionAt (c.quarterNotes, c.bpm));
        ASSERT_EQ (out.getNumEvents(), 1) << c.quarterNotes;
        EXPECT_EQ (out.getFirstEventTime(), c.expected) << c.quarterNotes;
    }
}

TEST_F (SwingFixture, WithoutAPositionEveryBlockStartsAtTheSongStart)
{
    set (1.0f, vamba::dsp::SwingRhythm::Eighth);
    auto midi = noteAt (12000);
    // A default HostPosition has neither position nor tempo, so the block counts from song start
    // at 120 BPM and the note moves as in the golden case.
    const auto& out = swing.process (midi, 48000, vamba::HostPosition {});
    EXPECT_EQ (events (out), (std::vector<std::pair<int, int>> { { 18188, 60 } }));
}

TEST_F (SwingFixture, UnpreparedSwingLeavesEventsInPlace)
{
    DrumSwing unprepared { params };
    set (1.0f, vamba::dsp::SwingRhythm::Eighth);
    auto midi = noteAt (100);
    const auto& out = unprepared.process (midi, 512, positionAt (0.0));
    EXPECT_EQ (events (out), (std::vector<std::pair<int, int>> { { 100, 60 } }));
}

TEST_F (SwingFixture, AnEventBeforeTheBlockStartPlaysAtItsStart)
{
    for (const float amount : { 0.0f, 1.0f })
    {
        set (amount, vamba::dsp::SwingRhythm::Eighth);
        // A timestamp of -5 lies before the block; with or without swing it is played at sample 0.
        auto midi = noteAt (-5);
        const auto& out = swing.process (midi, 512, positionAt (0.0));
        EXPECT_EQ (events (out), (std::vector<std::pair<int, int>> { { 0, 60 } })) << amount;
    }
}

TEST_F (SwingFixture, PreparationKeepsThePendingEvents)
{
    set (1.0f, vamba::dsp::SwingRhythm::Eighth);
    auto midi = noteAt (12000);
    // As above, the 18000-sample block leaves the note pending at offset 188.
    swing.process (midi, 18000, positionAt (0.0));
    ASSERT_EQ (events (swing.get_pending()), (std::vector<std::pair<int, int>> { { 188, 60 } }));

    swing.prepare (44100.0); // a new rate neither empties nor shifts what waits
    EXPECT_EQ (swing.get_sample_rate(), 44100.0);
    EXPECT_EQ (events (swing.get_pending()), (std::vector<std::pair<int, int>> { { 188, 60 } }));
}
} // namespace swing_test
