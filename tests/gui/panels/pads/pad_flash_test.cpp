#include <gtest/gtest.h>

#include "tests/gui/panels/pads/pads_rig.h"
#include "tests/support/fake_play_head.h"

namespace vamba::test
{
namespace
{
    /** A MIDI hit of `voice` in one block at `bpm`, then the trigger counters' tick that counts it. */
    void hit_by_midi (Vamba& processor, FakePlayHead& head, Voice voice, double bpm)
    {
        head.position = transport (bpm, 0.0, 0.0, true);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, high_note_of (voice), (juce::uint8) 100), 0);
        process_block (processor, midi);
        processor.get_trigger_counters().timerCallback();
    }

    /** Counter ticks until the pad goes dark, the hit's own tick included. */
    int lit_ticks (Vamba& processor, const gui::Pad& pad)
    {
        int ticks = 1;
        for (; pad.is_lit() && ticks < 100; ++ticks)
            processor.get_trigger_counters().timerCallback();
        return ticks - 1;
    }
} // namespace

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

    Prepared_Processor rig;
    FakePlayHead head;
    rig.processor.setPlayHead (&head);
    auto editor = open_editor (rig.processor);
    const auto& pad = pads_of (*editor).pad (Voice::Conga_High);

    for (const auto& c : cases)
    {
        hit_by_midi (rig.processor, head, Voice::Conga_High, c.bpm);
        EXPECT_NEAR (pad.flash, c.flash_seconds, 1e-12) << c.bpm;
        EXPECT_EQ (pad.style(), (gui::Pad_Style { 7.0f, 1.0f })) << c.bpm;
        EXPECT_EQ (lit_ticks (rig.processor, pad), c.ticks) << c.bpm;
        EXPECT_EQ (pad.style(), (gui::Pad_Style { 3.0f, 0.4f })) << c.bpm;
    }

    // No other pad lights, and only the edited voice's is selected.
    for (size_t v = 0; v < num_voices; ++v)
        EXPECT_EQ (pads_of (*editor).pads[v].is_lit(), v == voice_index (Voice::Kick_A)) << v;
    rig.processor.setPlayHead (nullptr);
    close_editor (rig.processor, editor);
}

TEST (PadFlash, AHitOnALitPadShowsAsOneThinTickThenStaysLit)
{
    Prepared_Processor rig;
    FakePlayHead head;
    rig.processor.setPlayHead (&head);
    auto editor = open_editor (rig.processor);
    const auto& selected = pads_of (*editor).pad (Voice::Kick_A);
    const auto& flashing = pads_of (*editor).pad (Voice::Ride);

    hit_by_midi (rig.processor, head, Voice::Ride, 120.0);
    rig.processor.get_trigger_counters().timerCallback();

    // Both are lit when the next hits arrive: the selected pad by its selection, the other by its flash.
    for (auto voice : { Voice::Kick_A, Voice::Ride })
    {
        const auto& pad = voice == Voice::Kick_A ? selected : flashing;
        hit_by_midi (rig.processor, head, voice, 120.0);
        EXPECT_TRUE (pad.retrigger) << voice_index (voice);
        EXPECT_EQ (pad.style(), (gui::Pad_Style { 3.0f, 0.4f })) << voice_index (voice);
        rig.processor.get_trigger_counters().timerCallback();
        EXPECT_FALSE (pad.retrigger) << voice_index (voice);
        EXPECT_EQ (pad.style(), (gui::Pad_Style { 7.0f, 1.0f })) << voice_index (voice);
    }
    rig.processor.setPlayHead (nullptr);
    close_editor (rig.processor, editor);
}

TEST (PadFlash, HitsFromBeforeTheEditorOpenedDoNotFlash)
{
    Prepared_Processor rig;
    FakePlayHead head;
    rig.processor.setPlayHead (&head);
    hit_by_midi (rig.processor, head, Voice::Cowbell, 120.0);
    ASSERT_GT (rig.processor.get_trigger_counters().trigger_counts[voice_index (Voice::Cowbell)], 0u);

    auto editor = open_editor (rig.processor);
    rig.processor.get_trigger_counters().timerCallback();
    EXPECT_FALSE (pads_of (*editor).pad (Voice::Cowbell).is_lit());
    rig.processor.setPlayHead (nullptr);
    close_editor (rig.processor, editor);
}
} // namespace vamba::test
