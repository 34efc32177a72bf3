/*
 * Tests one voice's strip in the open mixer view: the places of its controls and their bindings to
 * the voice's gain, mute and solo parameters. It also covers selecting the voice, and what mute,
 * solo and the fader do to the voice's level on Main, measured with main_peak_of_a_hit. Clicks go
 * through the pointer helpers, as the window would deliver them. After a change to a parameter or
 * a solo, let_controls_follow runs the parameter poll and the posted calls before the buttons are
 * read. Ctrl-clicks on solo buttons are checked against the solo parameters of every voice.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/sections/mixer/mixer_view_rig.h"
#include "gui/look/palette.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
namespace voice_mix_section_test
{
    // Held during a click to give a Ctrl-click on a solo button.
    const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };

    /** Counts the gestures the host hears of, begun and ended. */
    struct Gesture_Counter : juce::AudioProcessorParameter::Listener
    {
        // Registers in the constructor and unregisters in the destructor, so the counter must not
        // outlive the parameter it watches.
        explicit Gesture_Counter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~Gesture_Counter() override { parameter.removeListener (this); }
        void parameterValueChanged (int, float) override {}
        // A gesture start raises begun and its end raises ended, so a balanced gesture leaves the
        // two equal.
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }

        juce::AudioProcessorParameter& parameter;
        int begun = 0, ended = 0;
    };

    // Reads the parameter, not the button, so it shows what the host would see.
    bool soloed (Mixer_View& view, Voice v) { return view.strip_params (v).solo->get(); }

TEST (VoiceMixSection, PlacesFaderEditIconMuteAndSolo)
{
    Mixer_View view;
    auto& strip = view.strip (Voice::Snare_B);
    EXPECT_EQ (strip.fader->getBounds(), juce::Rectangle<int> (33, 45, 75, 275));
    EXPECT_EQ (strip.edit_icon->getBounds(), juce::Rectangle<int> (17, 302, 21, 21));
    EXPECT_EQ (strip.mute_button->getBounds(), juce::Rectangle<int> (54, 296, 32, 32));
    EXPECT_EQ (strip.solo_button->getBounds(), juce::Rectangle<int> (96, 296, 32, 32));
}

TEST (VoiceMixSection, EveryStripBindsItsVoicesGainMuteAndSoloForTheHost)
{
    Mixer_View view;
    auto& bindings = view.context().parameter_bindings;
    for (size_t v = 0; v < num_voices; ++v)
    {
        const auto voice = static_cast<Voice> (v);
        auto& strip = view.strip (voice);
        auto& params = view.strip_params (voice);
        // The bindings map is keyed by control pointer. Each of the three controls must map to the
        // very parameter object of its own voice.
        EXPECT_EQ (bindings[strip.fader], params.gain.get()) << v;
        EXPECT_EQ (bindings[strip.mute_button], params.mute.get()) << v;
        EXPECT_EQ (bindings[strip.solo_button], params.solo.get()) << v;
        EXPECT_EQ (strip.fader->colour, gui::constants::voice_colours[v]) << v;
        EXPECT_EQ (strip.solo_button->colour, gui::constants::voice_colours[v]) << v;
        EXPECT_FALSE (strip.mute_button->outline) << v;
        EXPECT_FALSE (strip.solo_button->outline) << v;
    }
}

TEST (VoiceMixSection, TheEditIconAndTheStripItselfSelectTheVoiceOnce)
{
    Mixer_View view;
    view.open();
    for (size_t v = 0; v < num_voices; ++v)
    {
        // Start elsewhere, so each click is a change.
        const auto voice = static_cast<Voice> (v);
        // The next voice, wrapping around: for the last voice, v + 1 equals num_voices and gives
        // voice 0.
        const auto other = static_cast<Voice> ((v + 1) % num_voices);
        view.rig.values().edit_voice = other;

        // Collects the log lines written while it exists, so the count below covers only this
        // voice's two clicks.
        LogCapture log;
        view.click (*view.strip (voice).edit_icon);
        EXPECT_EQ (view.rig.values().edit_voice.get(), voice);

        view.rig.values().edit_voice = other;
        // A click on the strip's body, away from its controls, also selects the voice.
        pointer::click (view.strip (voice), { 120.0f, 150.0f });
        EXPECT_EQ (view.rig.values().edit_voice.get(), voice);

        const auto line = "New edit voice: " + std::string (enum_name (voice));
        // Each of the two selections must log its change exactly once, so the line appears twice.
        EXPECT_EQ (std::count (log.lines.begin(), log.lines.end(), line), 2) << line;
    }
}

TEST (VoiceMixSection, MuteSilencesTheVoiceOnMain)
{
    Mixer_View view;
    view.open();
    // A baseline hit must reach Main above 0.01, or the silences measured below would prove
    // nothing.
    const auto open = view.main_peak_of_a_hit (Voice::Kick_A);
    ASSERT_GT (open, 0.01f);

    view.click (*view.strip (Voice::Kick_A).mute_button);
    EXPECT_TRUE (view.strip_params (Voice::Kick_A).mute->get());
    // Muted, the voice must contribute exactly nothing, not merely a quieter signal.
    EXPECT_EQ (view.main_peak_of_a_hit (Voice::Kick_A), 0.0f);

    view.click (*view.strip (Voice::Kick_A).mute_button);
    EXPECT_FALSE (view.strip_params (Voice::Kick_A).mute->get());
    EXPECT_GT (view.main_peak_of_a_hit (Voice::Kick_A), 0.01f);
}

TEST (VoiceMixSection, ASoloSilencesEveryOtherVoiceOnMain)
{
    Mixer_View view;
    view.open();
    view.click (*view.strip (Voice::Snare_A).solo_button);
    EXPECT_TRUE (soloed (view, Voice::Snare_A));
    EXPECT_EQ (view.main_peak_of_a_hit (Voice::Kick_A), 0.0f);
    EXPECT_GT (view.main_peak_of_a_hit (Voice::Snare_A), 0.01f);

    view.click (*view.strip (Voice::Snare_A).solo_button);
    EXPECT_FALSE (soloed (view, Voice::Snare_A));
    EXPECT_GT (view.main_peak_of_a_hit (Voice::Kick_A), 0.01f);
}

TEST (VoiceMixSection, CtrlClickOnALitSoloEndsEverySolo)
{
    // Each row: the solos before, the strip clicked, whether Ctrl was held, the solos after.
    struct Case
    {
        std::vector<Voice> before;
        Voice clicked;
        bool with_ctrl;
        std::vector<Voice> after;
    };
    // A Ctrl-click on a lit solo clears every solo. The same click without Ctrl turns off only
    // that strip's solo. On an unlit solo, Ctrl or not, the click just adds that strip to the
    // solos.
    const Case cases[] = {
        { { Voice::Kick_A, Voice::Clap, Voice::Crash }, Voice::Clap, true, {} },
        { { Voice::Kick_A, Voice::Clap, Voice::Crash }, Voice::Clap, false, { Voice::Kick_A, Voice::Crash } },
        { { Voice::Kick_A }, Voice::Ride, true, { Voice::Kick_A, Voice::Ride } },
        { { Voice::Kick_A }, Voice::Ride, false, { Voice::Kick_A, Voice::Ride } },
    };

    for (const auto& [before, clicked, with_ctrl, after] : cases)
    {
        Mixer_View view;
        view.open();
        for (auto v : before)
            view.click (*view.strip (v).solo_button);

        view.click (*view.strip (clicked).solo_button, with_ctrl ? ctrl : juce::ModifierKeys {});
        // The Ctrl-click changes other voices' solo parameters, so their buttons are read only
        // after the poll has carried those changes over.
        view.let_controls_follow();

        for (size_t v = 0; v < num_voices; ++v)
        {
            const auto voice = static_cast<Voice> (v);
            const bool expected = std::find (after.begin(), after.end(), voice) != after.end();
            EXPECT_EQ (soloed (view, voice), expected) << enum_name (voice) << " after clicking " << enum_name (clicked) << (with_ctrl ? " with Ctrl" : "");
            // The button state must match the parameter for every voice, not only the one clicked.
            EXPECT_EQ (view.strip (voice).solo_button->getToggleState(), expected) << enum_name (voice);
        }
    }
}

TEST (VoiceMixSection, AfterACtrlClickLaterTogglesFromTheParameterOrASelectionLeaveOtherSolosAlone)
{
    Mixer_View view;
    view.open();
    auto& kick = view.strip (Voice::Kick_A);

    // One Ctrl-click on kick a's lit solo ends the solo session.
    view.click (*kick.solo_button);
    // The first click lights kick a's solo; this Ctrl-click on the lit button ends the whole solo
    // session.
    view.click (*kick.solo_button, ctrl);
    ASSERT_FALSE (soloed (view, Voice::Kick_A));

    // The host solos the snare and kick a, then takes kick a's solo off again: kick a's button
    // follows the parameter twice, and neither toggle is a click with Ctrl held.
    view.strip_params (Voice::Snare_A).solo->setValueNotifyingHost (1.0f);
    // Changes made through the host are not clicks, so no modifier keys are involved and kick a's
    // toggles touch only its own solo.
    view.strip_params (Voice::Kick_A).solo->setValueNotifyingHost (1.0f);
    view.let_controls_follow();
    ASSERT_TRUE (kick.solo_button->getToggleState());
    // Turning kick a's solo off from the parameter must not clear the snare's solo, as a
    // Ctrl-click would.
    view.strip_params (Voice::Kick_A).solo->setValueNotifyingHost (0.0f);
    view.let_controls_follow();
    EXPECT_FALSE (kick.solo_button->getToggleState());
    EXPECT_TRUE (soloed (view, Voice::Snare_A));

    // Selecting voices leaves the snare's solo as well.
    for (auto v : { Voice::Clap, Voice::Kick_A, Voice::Snare_A })
    {
        // Selecting a voice through its edit icon must leave the solos as they were.
        view.click (*view.strip (v).edit_icon);
        view.let_controls_follow();
        EXPECT_EQ (view.rig.values().edit_voice.get(), v);
        EXPECT_TRUE (soloed (view, Voice::Snare_A)) << "after selecting " << enum_name (v);
    }
}

TEST (VoiceMixSection, TheFaderSetsTheGainTheMixerAppliesInOneGestureAndADoubleClickResetsIt)
{
    Mixer_View view;
    view.open();
    auto& fader = *view.strip (Voice::Kick_A).fader;
    auto& gain = *view.strip_params (Voice::Kick_A).gain;
    // Counts the host gestures on kick a's gain while the clicks below run.
    Gesture_Counter gestures { gain };

    // The framework measures the mouse over the fader's height less 12 units at each end (251 of
    // 275); the fader maps that proportion back over its whole height, where the cap's centre runs
    // from 22 (top of the range) to 214 (bottom). So gain g sits at
    // y = 12 + (22 + 192 (1 - u)) x 251 / 275, u = (g + 36) / 48.
    auto mouse_y = [] (float gain_db) {
        // For -12 dB: u = 0.5, 22 + 96 = 118, and 118 × 251 / 275 ≈ 107.7, so y ≈ 119.7. For 0 dB:
        // u = 0.75 and y ≈ 75.9.
        const auto u = (gain_db + 36.0f) / 48.0f;
        return 12.0f + (22.0f + 192.0f * (1.0f - u)) * 251.0f / 275.0f;
    };
    struct Case
    {
        float fader_y, gain_db;
    };
    // The y values 20 and 220 lie past the ends of the cap's travel, so they give the range
    // limits, +12 dB and -36 dB.
    const Case cases[] = { { mouse_y (-12.0f), -12.0f }, { mouse_y (0.0f), 0.0f }, { 20.0f, 12.0f }, { 220.0f, -36.0f } };
    for (auto [y, expected_db] : cases)
    {
        pointer::click (fader, { 40.0f, y });
        EXPECT_NEAR (gain.get(), expected_db, 0.3f) << "at " << y;
    }
    // Each of the four clicks must open and close exactly one gesture.
    EXPECT_EQ (gestures.begun, 4);
    EXPECT_EQ (gestures.ended, 4);

    // At its floor the fader silences the voice.
    EXPECT_EQ (view.main_peak_of_a_hit (Voice::Kick_A), 0.0f);

    // A double-click puts the gain back to 0 dB, and the voice sounds on Main again.
    pointer::double_click (fader, { 40.0f, 150.0f });
    EXPECT_FLOAT_EQ (gain.get(), 0.0f);
    EXPECT_GT (view.main_peak_of_a_hit (Voice::Kick_A), 0.01f);
}

TEST (VoiceMixSection, TheLabelShowsTheFadersValueWhileThePointerIsOnTheFader)
{
    struct Case
    {
        float gain_db;
        const char* text;
    };
    // 0 dB shows one decimal, -12 shows none, -3.5 keeps its decimal, and the -36 dB floor reads
    // as -inf.
    const Case cases[] = { { 0.0f, "0.0dB" }, { -12.0f, "-12dB" }, { -3.5f, "-3.5dB" }, { -36.0f, "-inf" } };

    Mixer_View view;
    view.open();
    auto& strip = view.strip (Voice::Conga_High);
    auto& gain = *view.strip_params (Voice::Conga_High).gain;
    for (auto [db, text] : cases)
    {
        gain.setValueNotifyingHost (gain.convertTo0to1 (db));
        // The gain was set through the host, so the poll must run before the fader and its label
        // reflect it.
        view.let_controls_follow();
        pointer::move (*strip.fader, { 40.0f, 100.0f });
        EXPECT_EQ (strip.label_text(), text);
        // Moving off the fader onto the strip body brings back the voice's own name.
        pointer::move (strip, { 120.0f, 150.0f });
        EXPECT_EQ (strip.label_text(), "conga h");
    }
}
} // namespace voice_mix_section_test
} // namespace vamba::test
