/*
 * Tests how the top bar's MIDI-notes, exit-solo and settings buttons drive, and follow, the shared
 * editor context (midi_mode, mix_mode), the voices' solo parameters and the settings menu. Several
 * tests run a table of steps in order on one open editor. So each step starts from the state the
 * step before left, and each expectation depends on that order.
 */
#include <gtest/gtest.h>

#include "tests/gui/sections/top_bar/top_bar_rig.h"

namespace vamba::test
{
TEST (TopBarMidiNotes, TheButtonSwitchesTheOverviewAndReturnsToTheMixer)
{
    struct Step
    {
        const char* what;
        bool mix_before;
        bool midi_after;
        bool mix_after;
    };
    // Clicks on the MIDI-notes button, one after the other, starting from the mixer view.
    const Step clicks[] {
        { "on from the mixer: the pads show", true, true, false },
        { "off again: back to the mixer", false, false, true },
        { "on once more", true, true, false },
        { "off", false, false, true },
    };

    Open_Top_Bar open;
    auto& context = open.context();
    auto& button = open.bar().midi_button;
    // Starting in the mixer view, turning MIDI on clears mix_mode, and turning it off sets it
    // again.
    context.mix_mode = true;
    for (const auto& step : clicks)
    {
        ASSERT_EQ (context.mix_mode.get(), step.mix_before) << step.what;
        open.click (button);
        EXPECT_EQ (context.midi_mode.get(), step.midi_after) << step.what;
        EXPECT_EQ (context.mix_mode.get(), step.mix_after) << step.what;
        EXPECT_EQ (button.getToggleState(), step.midi_after) << step.what;
    }
}

TEST (TopBarMidiNotes, FromThePadsTheButtonLeavesTheMixerClosed)
{
    Open_Top_Bar open;
    auto& context = open.context();
    // Here mix_mode is never set first, so turning the overview off leaves the mixer closed. The
    // return to the mixer happens only when the overview was entered from it.
    open.click (open.bar().midi_button);
    EXPECT_TRUE (context.midi_mode.get());
    EXPECT_FALSE (context.mix_mode.get());
    open.click (open.bar().midi_button);
    EXPECT_FALSE (context.midi_mode.get());
    EXPECT_FALSE (context.mix_mode.get());
}

TEST (TopBarMidiNotes, APressElsewhereEndsTheOverviewAndLeavesThePads)
{
    struct Case
    {
        const char* elsewhere;
        juce::Point<float> point;
    };
    // The points are in canvas coordinates. The settings press also opens the settings menu, which
    // is why the loop closes it at the end.
    const Case presses[] {
        { "an empty spot of the top bar", Open_Top_Bar::empty_spot_of_bar },
        { "the settings button", { 36.0f, 32.0f } },
        { "the visualiser", { 1530.0f, 390.0f } },
    };

    Open_Top_Bar open;
    auto& context = open.context();
    for (const auto& press : presses)
    {
        // Each case enters the overview from the mixer again. Unlike the button, a press elsewhere
        // must leave mix_mode false.
        context.mix_mode = true;
        open.click (open.bar().midi_button);
        ASSERT_TRUE (context.midi_mode.get()) << press.elsewhere;
        open.click_canvas (press.point);
        EXPECT_FALSE (context.midi_mode.get()) << press.elsewhere;
        EXPECT_FALSE (context.mix_mode.get()) << press.elsewhere << ": the mixer view stays closed";
        EXPECT_FALSE (open.bar().midi_button.getToggleState()) << press.elsewhere;
        // Closes any menu the settings press opened, so the next case starts with nothing over the
        // canvas.
        open.bar().settings_menu.close();
    }
}

TEST (TopBarMidiNotes, TheButtonFollowsTheModeWhoeverSetsIt)
{
    Open_Top_Bar open;
    auto& context = open.context();
    for (const bool on : { true, false, true })
    {
        // Setting midi_mode on the context, not through the button, must still move the button's
        // toggle state.
        context.midi_mode = on;
        EXPECT_EQ (open.bar().midi_button.getToggleState(), on);
    }
}

TEST (TopBarExitSolo, ShowsExactlyWhileAVoiceIsSoloed)
{
    Open_Top_Bar open;
    auto& voices = open.rig.processor.get_voices().voices;
    auto& button = open.bar().exit_solo_button;
    const auto solo = [&] (Voice voice, bool on) { voices[voice_index (voice)]->mixerParams->solo->setValueNotifyingHost (on ? 1.0f : 0.0f); };

    struct Step
    {
        const char* what;
        Voice voice;
        bool on;
        bool shown;
    };
    // The button stays while any voice is soloed. With Kick_A and Crash soloed, un-soloing Kick_A
    // keeps it shown, and only un-soloing Crash as well hides it.
    const Step steps[] {
        { "solo the first voice", Voice::Kick_A, true, true },
        { "and another", Voice::Crash, true, true },
        { "one of two un-soloed", Voice::Kick_A, false, true },
        { "the last un-soloed", Voice::Crash, false, false },
        { "solo again", Voice::Tonal, true, true },
    };
    EXPECT_FALSE (button.isVisible()) << "nothing soloed when the editor opens";
    for (const auto& step : steps)
    {
        solo (step.voice, step.on);
        EXPECT_EQ (button.isVisible(), step.shown) << step.what;
    }
}

TEST (TopBarExitSolo, AClickEndsEverySoloAndHidesIt)
{
    Open_Top_Bar open;
    auto& voices = open.rig.processor.get_voices().voices;
    for (auto voice : { Voice::Snare_A, Voice::Ride, Voice::Block })
        voices[voice_index (voice)]->mixerParams->solo->setValueNotifyingHost (1.0f);
    auto& button = open.bar().exit_solo_button;
    ASSERT_TRUE (button.isVisible());

    open.click (button);

    // Every voice is checked, including those that were never soloed.
    for (auto* voice : voices)
        EXPECT_FALSE (voice->mixerParams->solo->get()) << voice->getName();
    EXPECT_FALSE (button.isVisible());
}

TEST (TopBarExitSolo, AVoiceSoloedBeforeTheEditorOpensShowsIt)
{
    // A processor of its own lets Cowbell be soloed before any editor exists, so the button must
    // be visible as soon as the editor opens.
    Prepared_Processor rig;
    rig.processor.get_voices().voices[voice_index (Voice::Cowbell)]->mixerParams->solo->setValueNotifyingHost (1.0f);
    auto editor = open_editor (rig.processor);
    auto* bar = dynamic_cast<gui::Top_Bar*> (child_named (editor->root_editor, "Top_Bar"));
    ASSERT_NE (bar, nullptr);
    EXPECT_TRUE (bar->exit_solo_button.isVisible());
    close_editor (rig.processor, editor);
}

TEST (TopBarSettings, TheButtonOpensAndClosesTheMenu)
{
    Open_Top_Bar open;
    auto& menu = open.bar().settings_menu;
    auto& root = open.editor->root_editor;
    // The menu is a child of the root editor, so it can draw over sections beyond the bar's
    // bounds.
    ASSERT_EQ (menu.getParentComponent(), &root) << "the menu lies on the editor, not on the bar";

    open.click (open.bar().settings_button);
    EXPECT_TRUE (menu.isVisible());
    // In JUCE the last child index is the frontmost, so the open menu is drawn above every other
    // child.
    EXPECT_EQ (root.getIndexOfChildComponent (&menu), root.getNumChildComponents() - 1) << "brought to the front";

    open.click (open.bar().settings_button);
    EXPECT_FALSE (menu.isVisible());
}

TEST (TopBarSettings, TheButtonClosesAnOpenSwingMenuWithTheSettingsMenu)
{
    Open_Top_Bar open;
    auto& menu = open.bar().settings_menu;
    open.click (open.bar().settings_button);
    // Opens the swing submenu inside the settings menu.
    open.click (menu.swing_button);
    ASSERT_TRUE (menu.swing_menu.isVisible());

    // A second click on the settings button must hide the swing submenu together with the settings
    // menu.
    open.click (open.bar().settings_button);
    EXPECT_FALSE (menu.swing_menu.isVisible());
    EXPECT_FALSE (menu.isVisible());
}
} // namespace vamba::test
