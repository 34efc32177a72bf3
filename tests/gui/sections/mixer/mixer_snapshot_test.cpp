#include <gtest/gtest.h>

#include "gui/sections/visualizer/visualizer.h"
#include "tests/gui/editor/snapshots.h"
#include "tests/gui/sections/mixer/mixer_view_rig.h"

namespace vamba::test
{
TEST (Snapshot, TheMixerViewWithMetersMoving)
{
    Mixer_View view;
    view.open();
    ASSERT_NE (view.mixer, nullptr);
    EXPECT_TRUE (view.mixer->isVisible());

    // A few strips set apart: faders moved, one voice muted, one soloed (lit), snare b edited.
    auto set = [] (chowdsp::FloatParameter& p, float plain) { p.setValueNotifyingHost (p.convertTo0to1 (plain)); };
    set (*view.strip_params (Voice::Kick_B).gain, -12.0f);
    set (*view.strip_params (Voice::High_Hat_Open).gain, -36.0f);
    set (*view.strip_params (Voice::Ride).gain, 6.0f);
    view.strip_params (Voice::Clap).mute->setValueNotifyingHost (1.0f);
    view.strip_params (Voice::Tonal).solo->setValueNotifyingHost (1.0f);
    view.rig.values().edit_voice = Voice::Snare_B;
    view.let_controls_follow();
    // Still before the hits: once they sound, the message loop may not run, or the meters' timer
    // would let the bars fall by however many ticks the machine allowed.
    ASSERT_TRUE (settle (view.context()));
    // The bars come to rest at the floor, as they do a moment after the view opens; how many of
    // the meters' ticks ran so far depends on the machine.
    for (int tick = 0; tick < 60; ++tick)
        view.mixer->timerCallback();

    // Every voice hit at its own velocity, then a little of each tail: the bars stand at
    // different heights, as they do while a pattern plays.
    juce::AudioBuffer<float> buffer (view.rig.processor.getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    for (size_t v = 0; v < num_voices; ++v)
        midi.addEvent (juce::MidiMessage::noteOn (1, vamba::constants::voice_notes[v], (juce::uint8) (40 + 5 * v)), 0);
    for (int b = 0; b < 3; ++b)
    {
        view.rig.processor.processBlock (buffer, midi);
        midi.clear();
        view.mixer->timerCallback();
    }
    // The visualiser shows the hits at its next tick, as it does a moment after they sound.
    auto* visualizer = dynamic_cast<gui::Visualizer*> (child_named (view.root(), "Visualizer"));
    ASSERT_NE (visualizer, nullptr);
    visualizer->timerCallback();
    view.context().blink_on = true;
    EXPECT_TRUE (matches_reference (picture_of (view.root()), "mixer_view"));
    // The view alone at full size, over the editor's backgrounds.
    auto& root = view.root();
    EXPECT_TRUE (matches_reference (picture_of (root, view.mixer->getBounds()), "mixer_view_strips"));

    // The pointer on the kick b fader: the label turns into the fader's value.
    auto& kick_b = view.strip (Voice::Kick_B);
    pointer::move (*kick_b.fader, { 40.0f, 100.0f });
    EXPECT_TRUE (matches_reference (picture_of (root, root.getLocalArea (&kick_b, kick_b.getLocalBounds()), 2.0f), "mixer_strip_hovered"));
}
} // namespace vamba::test
