#include <gtest/gtest.h>

#include "tests/gui/sections/pads/pads_rig.h"
#include "tests/support/fake_play_head.h"

namespace vamba::test
{
namespace pad_flash_test
{
    /** An open editor on a processor whose host plays at a tempo the test sets. */
    struct Hosted_Pads : Open_Pads
    {
        Hosted_Pads() { rig.processor.setPlayHead (&head); }
        ~Hosted_Pads() { rig.processor.setPlayHead (nullptr); }

        /** A MIDI hit of `voice` in one block at `bpm`, then the trigger counters' tick that counts it. */
        void hit_by_midi (Voice voice, double bpm = 120.0)
        {
            head.position = transport (bpm, 0.0, 0.0, true);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, high_note_of (voice), (juce::uint8) 100), 0);
            process_block (rig.processor, midi);
            counters().timerCallback();
        }

        /** Counter ticks until the pad goes dark, the hit's own tick included. */
        int lit_ticks (const gui::Pad& pad)
        {
            int ticks = 1;
            for (; pad.is_lit() && ticks < 100; ++ticks)
                counters().timerCallback();
            return ticks - 1;
        }

        FakePlayHead head;
    };

    constexpr gui::Pad_Style idle { 3.0f, 0.4f }, lit { 7.0f, 1.0f };

TEST (PadFlash, AMidiHitLightsItsPadForHalfABeatOfTheHostTempo)
{
    // Half a beat is 30 / tempo seconds; the flash loses 1/30 s per 33 ms tick and shows while it
    // is 0 or more, so it lasts floor (30 x flash) + 1 ticks.
    struct Case
    {
        double bpm, flash_seconds;
        int ticks;
    };
    constexpr Case cases[] {
        { 120.0, 0.25, 8 },
        { 80.0, 0.375, 12 },
        { 140.0, 30.0 / 140.0, 7 },
        { 70.0, 30.0 / 70.0, 13 },
    };

    Hosted_Pads open;
    const auto& pad = open.pads.pad (Voice::Conga_High);
    for (const auto& c : cases)
    {
        open.hit_by_midi (Voice::Conga_High, c.bpm);
        EXPECT_NEAR (pad.flash, c.flash_seconds, 1e-12) << c.bpm;
        EXPECT_EQ (pad.style(), lit) << c.bpm;
        EXPECT_EQ (open.lit_ticks (pad), c.ticks) << c.bpm;
        EXPECT_EQ (pad.style(), idle) << c.bpm;
    }

    // No other pad lit up; kick a's is lit by its selection.
    for (size_t v = 0; v < num_voices; ++v)
        EXPECT_EQ (open.pads.pads[v].is_lit(), v == voice_index (Voice::Kick_A)) << v;
}

TEST (PadFlash, AHitOnALitPadShowsAsOneThinTickThenStaysLit)
{
    Hosted_Pads open;
    open.hit_by_midi (Voice::Ride);
    open.counters().timerCallback();

    // Both are lit when their next hits arrive: kick a's pad by its selection, ride's by its flash.
    for (auto voice : { Voice::Kick_A, Voice::Ride })
    {
        const auto& pad = open.pads.pad (voice);
        open.hit_by_midi (voice);
        EXPECT_TRUE (pad.retrigger) << voice_index (voice);
        EXPECT_EQ (pad.style(), idle) << voice_index (voice);
        open.counters().timerCallback();
        EXPECT_FALSE (pad.retrigger) << voice_index (voice);
        EXPECT_EQ (pad.style(), lit) << voice_index (voice);
    }
}

TEST (PadFlash, HitsFromBeforeTheEditorOpenedDoNotFlash)
{
    Prepared_Processor rig;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, high_note_of (Voice::Cowbell), (juce::uint8) 100), 0);
    process_block (rig.processor, midi);
    rig.processor.get_trigger_counters().timerCallback();
    ASSERT_GT (rig.processor.get_trigger_counters().trigger_counts[voice_index (Voice::Cowbell)], 0u);

    auto editor = open_editor (rig.processor);
    rig.processor.get_trigger_counters().timerCallback();
    EXPECT_FALSE (pads_of (*editor).pad (Voice::Cowbell).is_lit());
    close_editor (rig.processor, editor);
}
} // namespace pad_flash_test
} // namespace vamba::test
