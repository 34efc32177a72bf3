/*
 * Checks the mixer view as it sits in the open editor: its place, its stacking over the pads, its
 * eighteen strips and their layout. It also checks how the context's mix_mode flag swaps it with
 * the pads and lets presses reach its strips. Every test builds a fresh Mixer_View, so each starts
 * from a closed mixer on a freshly prepared processor. The last test shows that the meter timer
 * runs from construction, hidden or not.
 */
#include <gtest/gtest.h>

#include "gui/sections/pads/pad.h"
#include "gui/sections/pads/pads_section.h"
#include "tests/gui/sections/mixer/mixer_view_rig.h"

namespace vamba::test
{
TEST (MixSection, StandsOverThePadsHiddenWithEighteenVisibleStripsInVoiceOrder)
{
    Mixer_View view;
    ASSERT_NE (view.mixer, nullptr);
    // The mixer is built hidden and only appears through mix_mode, as the later tests show.
    EXPECT_EQ (view.mixer->getBounds(), juce::Rectangle<int> (0, 55, 1250, 667));
    EXPECT_FALSE (view.mixer->isVisible());

    // Built right after the pads, so it lies above them.
    const auto& children = view.root().getChildren();
    const auto pads = children.indexOf (child_named (view.root(), "Pads_Section"));
    EXPECT_EQ (children.indexOf (view.mixer), pads + 1);

    // Strips are indexed by voice index, so position v must hold the strip of Voice v and be a
    // direct child of the mixer.
    ASSERT_EQ (view.mixer->strips.size(), num_voices);
    for (size_t v = 0; v < num_voices; ++v)
    {
        auto* strip = view.mixer->strips[v];
        ASSERT_NE (strip, nullptr) << v;
        EXPECT_EQ (strip->voice, static_cast<Voice> (v));
        EXPECT_TRUE (strip->isVisible()) << v;
        EXPECT_EQ (strip->getParentComponent(), view.mixer) << v;
    }
}

TEST (MixSection, PlacesTwoRowsOfNineStripsThatOverlapByTwoUnits)
{
    struct Case
    {
        Voice voice;
        juce::Rectangle<int> bounds;
    };
    // Each column sits at x = 9 + 138 × column, so a 140-wide strip shares two units with its
    // neighbour (9 + 140 = 149 against the next at 147). Tom_High, in column 8, lands at 1113; the
    // second row starts at 335.
    const Case cases[] = {
        { Voice::Kick_A, { 9, -2, 140, 336 } },
        { Voice::Kick_B, { 147, -2, 140, 336 } },
        { Voice::Tom_High, { 1113, -2, 140, 336 } },
        { Voice::Clap, { 9, 335, 140, 336 } },
        { Voice::Rimshot, { 147, 335, 140, 336 } },
        { Voice::Cowbell, { 837, 335, 140, 336 } },
        { Voice::Crash, { 1113, 335, 140, 336 } },
    };

    Mixer_View view;
    for (auto [voice, bounds] : cases)
        EXPECT_EQ (view.strip (voice).getBounds(), bounds) << enum_name (voice);
}

TEST (MixSection, MixModeSwapsThePadsAndTheMixerView)
{
    Mixer_View view;
    auto* pads = dynamic_cast<gui::Pads_Section*> (child_named (view.root(), "Pads_Section"));
    ASSERT_NE (pads, nullptr);

    // Switching on and off twice checks that the swap works in both directions and can be
    // repeated.
    const bool modes[] = { true, false, true, false };
    for (auto mode : modes)
    {
        view.context().mix_mode = mode;
        EXPECT_EQ (view.mixer->isShowing(), mode);
        for (auto& pad : pads->pads)
            EXPECT_EQ (pad.isShowing(), ! mode) << "pad of " << enum_name (pad.voice) << (mode ? " in" : " out of") << " mix mode";
    }
}

TEST (MixSection, APressOnTheCanvasReachesTheMixerOnlyInMixMode)
{
    Mixer_View view;
    auto& clap = view.strip (Voice::Clap);
    const auto on_strip = view.on_canvas (clap, juce::Point<float> { 120.0f, 150.0f });
    // Before opening, the hidden mixer cannot be hit, so the same canvas point must resolve to
    // something other than the clap strip.
    EXPECT_EQ (view.root().getComponentAt (on_strip.toInt()) == &clap, false);
    view.open();
    EXPECT_EQ (view.root().getComponentAt (on_strip.toInt()), &clap);
}

TEST (MixSection, ItsMeterTimerTicksEveryTwentyFourMillisecondsAlsoWhileHidden)
{
    Mixer_View view;
    EXPECT_FALSE (view.mixer->isVisible());
    // The timer is already running in the constructed view, before any open().
    EXPECT_TRUE (view.mixer->isTimerRunning());
    EXPECT_EQ (view.mixer->getTimerInterval(), 24);

    // A hidden view's meters still move: the silent voices' bars rise from -1 towards 0.
    const auto all_risen = [&view]
    {
        for (auto* strip : view.mixer->strips)
            if (strip->meter_level <= -0.5f)
                return false;
        return true;
    };
    // Runs the message loop until the predicate holds; the result shows whether it got there.
    EXPECT_TRUE (run_messages_until (all_risen));
    for (auto* strip : view.mixer->strips)
        EXPECT_GT (strip->meter_level, -0.5f) << enum_name (strip->voice);
}
} // namespace vamba::test
