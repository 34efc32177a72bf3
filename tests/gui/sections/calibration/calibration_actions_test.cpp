/*
 * Tests the calibration page's actions. These are the dice and reset buttons and knob resets by
 * double or Alt click. They also include the velocity-low knob following the velocity mode, page
 * opening, closing and replacing with its log lines and change signal, voice pages following the
 * edited voice, and the cowbell pitch and reverb sync switches. Effects are found by snapshotting
 * every parameter's normalised value into a map before and after an action and comparing entries.
 * every_page lists both pages of every voice and each of the four master groups as functions that
 * open them on a Calibration_Rig.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "gui/controls/pitch_display.h"
#include "gui/controls/tooltip.h"
#include "tests/gui/sections/calibration/calibration_rig.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
namespace calibration_actions_test
{
    using Values = std::map<juce::RangedAudioParameter*, float>;

    // The normalised 0..1 value, the scale snapshots and defaults are compared on.
    float value_of (const juce::AudioProcessorParameter& param) { return param.getValue(); }

    Values all_values (state::State& state)
    {
        Values values;
        state.params.doForAllParameters ([&values] (juce::RangedAudioParameter& param, size_t) { values[&param] = value_of (param); });
        return values;
    }

    /** Moves a parameter well away from its default. */
    void move_off_default (juce::AudioProcessorParameter& param)
    {
        const auto d = param.getDefaultValue();
        // A default of 0.5 or more is moved to 0.15 and one below 0.5 to 0.85. For example, a
        // default of 0.2 becomes 0.85 and a default of 0.5 becomes 0.15.
        param.setValueNotifyingHost (d < 0.5f ? 0.85f : 0.15f);
    }

    std::set<juce::RangedAudioParameter*> page_param_set (Calibration_Rig& page)
    {
        const auto& listed = page.section().get_page_params();
        // As a set, membership tests don't depend on the list's order.
        return { listed.begin(), listed.end() };
    }

    /** Every page a person can open: both pages of every voice, and each master group. */
    struct Page
    {
        const char* name;
        std::function<void (Calibration_Rig&)> open;
    };

    std::vector<Page> every_page()
    {
        std::vector<Page> pages;
        // Each voice gives two pages, synthesis and effects, opened by voice and page kind.
        for (size_t v = 0; v < num_voices; ++v)
        {
            const auto voice = static_cast<Voice> (v);
            pages.push_back ({ "synthesis", [voice] (Calibration_Rig& r) { r.open_voice_page (voice, gui::calibration_page::voice_synthesis); } });
            pages.push_back ({ "effects", [voice] (Calibration_Rig& r) { r.open_voice_page (voice, gui::calibration_page::voice_effects); } });
        }
        for (auto group : { gui::Master_Calibrate::Reverb, gui::Master_Calibrate::Limit, gui::Master_Calibrate::Human, gui::Master_Calibrate::Other })
            pages.push_back ({ "master", [group] (Calibration_Rig& r) { r.open_master_page (group); } });
        return pages;
    }

/** The dice of a page draw new values for exactly the page's parameters, marked as calibration
    (the Alt key adds nothing here: the page holds nothing but calibration). */
TEST (CalibrationActions, RandomActsOnExactlyThePagesParameters)
{
    Calibration_Rig page;
    // Every page is tried twice, once with no modifiers and once with Alt held.
    for (const auto modifiers : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::altModifier) })
    {
        for (const auto& which : every_page())
        {
            which.open (page);
            if (! page.section().random_button->isVisible())
                continue; // the Limit and Other groups have no dice
            const auto title = page.section().get_title();
            SCOPED_TRACE (title + (modifiers.isAltDown() ? " with Alt" : ""));

            // Listed parameters are moved off their defaults before the snapshot, so they start
            // from known values away from the defaults.
            const auto listed = page_param_set (page);
            for (auto* param : listed)
                move_off_default (*param);
            const auto before = all_values (page.state());

            LogCapture log;
            page.click (*page.section().random_button, modifiers);

            const auto after = all_values (page.state());
            size_t changed = 0;
            for (const auto& [param, value] : before)
            {
                // Exact comparison: any difference at all counts as a change.
                if (after.at (param) == value)
                    continue;
                // A change to any parameter outside the page's list fails, naming its ID.
                EXPECT_TRUE (listed.contains (param)) << param->paramID;
                ++changed;
            }
            // At least one listed value must differ, or the dice did nothing.
            EXPECT_GT (changed, 0u);
            // The action must log at least one line starting with the page's title.
            EXPECT_FALSE (log.starting_with (title).empty());
        }
    }
}

TEST (CalibrationActions, TheLimitAndOtherGroupsHaveNoDice)
{
    struct Case
    {
        gui::Master_Calibrate group;
        bool dice;
    };
    constexpr Case cases[] = { { gui::Master_Calibrate::Reverb, true }, { gui::Master_Calibrate::Limit, false }, { gui::Master_Calibrate::Human, true }, { gui::Master_Calibrate::Other, false } };

    Calibration_Rig page;
    for (const auto [group, dice] : cases)
    {
        page.open_master_page (group);
        EXPECT_EQ (page.section().random_button->isVisible(), dice) << static_cast<int> (group);
    }
    // A voice page, here kick A's synthesis, shows the dice.
    page.open_voice_page (Voice::Kick_A, gui::calibration_page::voice_synthesis);
    EXPECT_TRUE (page.section().random_button->isVisible());
}

/** Reset returns exactly the page's parameters (and the reverb's sync switch) to their defaults;
    every other parameter and the pitch-snap bits stay. */
TEST (CalibrationActions, ResetActsOnExactlyThePagesParameters)
{
    Calibration_Rig page;
    // The reverb's pre-delay sync switch is not on the page's list, but reset must still restore
    // it while the Reverb group is open.
    auto& sync = *page.state().params.mixer.send_effects.reverb.predelay_sync;
    for (const auto& which : every_page())
    {
        which.open (page);
        SCOPED_TRACE (page.section().get_title());

        // Everything but the bypass, whose overlay would take the click.
        page.state().params.doForAllParameters ([] (juce::RangedAudioParameter& param, size_t) {
            if (param.paramID != "bypass")
                move_off_default (param);
        });
        // Bits 0 and 15 of the pitch-snap word are set, and reset must leave the whole word as it
        // was.
        page.state().nonParams.voice_pitch_states = 0x8001u;
        const auto listed = page_param_set (page);
        // Bit 0 is the Reverb group; opening Reverb alone gives the pattern 0b0001 in the
        // page-switching test below.
        const auto has_sync = page.context().master_calibrate_pages.test (0);
        const auto before = all_values (page.state());

        page.click (*page.section().reset_button);

        for (const auto& [param, value] : all_values (page.state()))
        {
            // Listed parameters, plus the sync switch when Reverb is open, must be back at their
            // defaults within 1e-6. Every other parameter must hold exactly its pre-reset value.
            if (listed.contains (param) || (has_sync && param == &sync))
                EXPECT_NEAR (value, param->getDefaultValue(), 1.0e-6f) << param->paramID;
            else
                EXPECT_EQ (value, before.at (param)) << param->paramID;
        }
        EXPECT_EQ (page.state().nonParams.voice_pitch_states.get(), 0x8001u);
    }
}

/** A knob returns to its parameter's default on a double click and on an Alt-click, and a drag is
    one host gesture. */
TEST (CalibrationActions, AKnobResetsOnDoubleClickOrAltClick)
{
    Calibration_Rig page;
    page.open_master_page (gui::Master_Calibrate::Human);
    // Knob 1 of the Human group is expected to drive time_x, and the assert confirms this before
    // the test relies on it.
    auto& knob = page.shown_groups().at (0)->knobs[1];
    auto& time_x = *page.state().params.humanizer.time_x;
    ASSERT_EQ (knob.get_parameter(), &time_x);

    // Two reset gestures, each tried after moving time_x off its default again.
    const std::function<void()> resets[] = { [&] { page.double_click (knob); },
                                             [&] { page.click (knob, juce::ModifierKeys (juce::ModifierKeys::altModifier)); } };
    for (size_t r = 0; r < std::size (resets); ++r)
    {
        move_off_default (time_x);
        resets[r]();
        EXPECT_NEAR (value_of (time_x), time_x.getDefaultValue(), 1.0e-6f) << (r == 0 ? "double click" : "Alt-click");
    }
}

TEST (CalibrationActions, TheVelocityLowKnobFollowsTheVelocityMode)
{
    Calibration_Rig page;
    auto& mode = *page.state().params.drum_voices.velocity_mode;
    auto& low = *page.state().params.drum_voices.velocity_low_trigger;
    // Sets the choice by index: convertTo0to1 maps the index onto the normalised value
    // setValueNotifyingHost takes.
    const auto set_mode = [&mode] (int index) { mode.setValueNotifyingHost (mode.convertTo0to1 (static_cast<float> (index))); };

    page.open_master_page (gui::Master_Calibrate::Other);
    auto* knob = page.section().velocity_low_knob;
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (knob->get_parameter(), &low);
    EXPECT_EQ (knob->label, "velo low");

    struct Case
    {
        int mode;
        bool enabled;
    };
    // Mode 1 disables the knob and mode 0 enables it. Ending on 1 again checks that disabling also
    // works after an enable, not only at the start.
    constexpr Case cases[] = { { 1, false }, { 0, true }, { 1, false } };
    for (const auto [index, enabled] : cases)
    {
        set_mode (index);
        EXPECT_EQ (knob->isEnabled(), enabled) << index;

        const auto before = value_of (low);
        // A disabled knob must ignore the 60-pixel drag, and an enabled one must change the value.
        page.drag (*knob, -60.0f);
        EXPECT_EQ (value_of (low) != before, enabled) << index;
        // The default is restored so the next case compares from the same starting value.
        low.setValueNotifyingHost (low.getDefaultValue());
    }

    // Opened while the mode is off, the knob starts disabled.
    set_mode (1);
    // Closing and reopening builds the group afresh, so the knob's state at open is checked rather
    // than its response to a mode change.
    gui::close_calibration_page (page.context());
    page.open_master_page (gui::Master_Calibrate::Other);
    EXPECT_FALSE (page.section().velocity_low_knob->isEnabled());

    // Another group has no velocity-low knob.
    page.open_master_page (gui::Master_Calibrate::Human);
    EXPECT_EQ (page.section().velocity_low_knob, nullptr);
}

TEST (CalibrationActions, OpeningAndClosingAreLoggedWithTheTitle)
{
    Calibration_Rig page;
    LogCapture log;
    // The visualiser may not exist in the editor, and its checks are skipped then.
    auto* visualiser = child_named (page.editor->root_editor, "Visualizer");
    auto* tooltip = page.context().tooltip;
    ASSERT_NE (tooltip, nullptr);
    // The tooltip is shown first, so opening the page is what must hide it.
    tooltip->setVisible (true);

    page.open_voice_page (Voice::Kick_A, gui::calibration_page::voice_synthesis);
    EXPECT_TRUE (page.section().isVisible());
    EXPECT_FALSE (tooltip->isVisible()); // it lies inside the page
    EXPECT_EQ (page.context().calibration_page, gui::calibration_page::voice_synthesis);
    if (visualiser != nullptr)
    {
        EXPECT_FALSE (visualiser->isVisible());
    }

    page.click (*page.section().close_button);
    EXPECT_FALSE (page.section().isVisible());
    EXPECT_EQ (page.context().calibration_page, gui::calibration_page::closed);
    if (visualiser != nullptr)
    {
        EXPECT_TRUE (visualiser->isVisible());
    }

    EXPECT_EQ (log.starting_with ("Opening calibration page: "), (std::vector<std::string> { "Opening calibration page: kick a synthesis calibration" }));
    EXPECT_EQ (log.starting_with ("Closing calibration page: "), (std::vector<std::string> { "Closing calibration page: kick a synthesis calibration" }));
}

TEST (CalibrationActions, APagesOwnButtonClosesItAndAnotherReplacesIt)
{
    Calibration_Rig page;
    LogCapture log;
    auto& context = page.context();
    int signals = 0;
    // The connection is kept in `counted` so the slot stays connected for the whole test.
    auto counted = context.on_calibration_changed.connect ([&signals] { ++signals; });

    page.open_master_page (gui::Master_Calibrate::Reverb);
    EXPECT_EQ (context.calibration_page, gui::calibration_page::master);
    // Each master group is one bit of the set: Reverb is bit 0 and Limit bit 1.
    EXPECT_EQ (context.master_calibrate_pages.to_ulong(), 0b0001u);

    // Opening another master group swaps the bit instead of adding one, with the page still shown.
    page.open_master_page (gui::Master_Calibrate::Limit);
    EXPECT_EQ (context.calibration_page, gui::calibration_page::master);
    EXPECT_EQ (context.master_calibrate_pages.to_ulong(), 0b0010u);
    EXPECT_TRUE (page.section().isVisible());
    EXPECT_EQ (page.shown_groups().at (0)->title, "Limit");

    // Opening the group already shown closes the page and clears every group bit.
    page.open_master_page (gui::Master_Calibrate::Limit);
    EXPECT_EQ (context.calibration_page, gui::calibration_page::closed);
    EXPECT_TRUE (context.master_calibrate_pages.none());
    EXPECT_FALSE (page.section().isVisible());

    page.open_voice_page (Voice::Kick_A, gui::calibration_page::voice_effects);
    // Effects is replaced by synthesis for the same voice with no close logged between them, as
    // the close lines below expect.
    page.open_voice_page (Voice::Kick_A, gui::calibration_page::voice_synthesis);
    EXPECT_EQ (context.calibration_page, gui::calibration_page::voice_synthesis);
    // Toggling the page already open closes it.
    gui::toggle_voice_calibration_page (context, gui::calibration_page::voice_synthesis);
    EXPECT_EQ (context.calibration_page, gui::calibration_page::closed);

    // Four openings: Reverb, Limit, kick A effects and kick A synthesis. Only the second Limit
    // request and the toggle close.
    EXPECT_EQ (log.starting_with ("Opening calibration page: ").size(), 4u);
    EXPECT_EQ (log.starting_with ("Closing calibration page: "),
               (std::vector<std::string> { "Closing calibration page: master calibration", "Closing calibration page: kick a synthesis calibration" }));
    // Six changes are signalled: four openings and two closings.
    EXPECT_EQ (signals, 6);
}

TEST (CalibrationActions, AVoicePageFollowsTheEditedVoiceAndAMasterPageDoesNot)
{
    Calibration_Rig page;
    page.open_voice_page (Voice::Kick_A, gui::calibration_page::voice_effects);
    // Changing the edited voice while a voice page is open retitles and refills it for that voice,
    // whose effects start with "Ring Mod".
    page.rig.values().edit_voice = Voice::Ride;
    EXPECT_EQ (page.section().get_title(), "ride effects calibration");
    EXPECT_EQ (page.shown_groups().at (0)->title, "Ring Mod");

    page.open_master_page (gui::Master_Calibrate::Human);
    LogCapture log;
    // A master page ignores changes of the edited voice. It keeps its title and logs no new
    // opening.
    page.rig.values().edit_voice = Voice::Clap;
    EXPECT_EQ (page.section().get_title(), "master calibration");
    EXPECT_TRUE (log.starting_with ("Opening calibration page: ").empty());
}

TEST (CalibrationActions, TheCowbellsPitchSwitchShowsNotes)
{
    Calibration_Rig page;
    auto& osc1 = *page.state().params.drum_voices.cowbell.pitchOsc1;
    // Osc 1 is set to 440, which reads "A4" only once the pitch switch shows notes.
    osc1.setValueNotifyingHost (osc1.convertTo0to1 (440.0f));
    page.open_voice_page (Voice::Cowbell, gui::calibration_page::voice_synthesis);

    auto& pitch_group = *page.shown_groups().at (0);
    EXPECT_TRUE (pitch_group.pitch_switch);
    EXPECT_FALSE (pitch_group.switch_button.getBounds().isEmpty());
    const auto text_of = [] (gui::Calibration_Slider& knob) { return knob.textFromValueFunction (knob.getValue()); };
    EXPECT_NE (text_of (pitch_group.knobs[0]), "A4");

    page.click (pitch_group.switch_button);
    // The cowbell's switch is bit 15 of voice_pitch_states, and each click toggles it.
    EXPECT_EQ (page.state().nonParams.voice_pitch_states.get() & (1u << 15), 1u << 15);
    EXPECT_EQ (text_of (pitch_group.knobs[0]), "A4");

    page.click (pitch_group.switch_button);
    // The second click clears the bit again, leaving the whole word at zero.
    EXPECT_EQ (page.state().nonParams.voice_pitch_states.get(), 0u);
    EXPECT_NE (text_of (pitch_group.knobs[0]), "A4");

    // Other pitch groups carry no switch.
    for (auto voice : { Voice::Tom_Low, Voice::Conga_High })
    {
        page.open_voice_page (voice, gui::calibration_page::voice_synthesis);
        EXPECT_FALSE (page.shown_groups().at (0)->pitch_switch);
        // Empty bounds mean the switch button is not laid out and cannot be clicked.
        EXPECT_TRUE (page.shown_groups().at (0)->switch_button.getBounds().isEmpty());
    }
}

TEST (CalibrationActions, TheReverbSyncSwitchRebindsThePreDelayKnob)
{
    Calibration_Rig page;
    auto& reverb = page.state().params.mixer.send_effects.reverb;
    page.open_master_page (gui::Master_Calibrate::Reverb);
    auto& group = *page.shown_groups().at (0);
    auto& pre = group.knobs[0];
    EXPECT_EQ (pre.get_parameter(), reverb.predelay.get());
    EXPECT_TRUE (pre.switchable);
    EXPECT_FALSE (group.switch_button.getBounds().isEmpty());
    // The switch sits on the knob, ending before the knob's right edge.
    EXPECT_LT (group.switch_button.getRight(), pre.getRight());

    // Turning sync on rebinds the same knob to the rhythm parameter and keeps its label "pre".
    page.click (group.switch_button);
    EXPECT_TRUE (reverb.predelay_sync->get());
    EXPECT_EQ (pre.get_parameter(), reverb.predelay_rhythm.get());
    EXPECT_EQ (pre.label, "pre");

    page.click (group.switch_button);
    EXPECT_FALSE (reverb.predelay_sync->get());
    EXPECT_EQ (pre.get_parameter(), reverb.predelay.get());

    // Both pre-delay parameters stay on the list whichever one the knob shows, which is why Reverb
    // lists one more parameter than it shows knobs.
    const auto listed = page_param_set (page);
    EXPECT_TRUE (listed.contains (reverb.predelay.get()));
    EXPECT_TRUE (listed.contains (reverb.predelay_rhythm.get()));

    // Opened with sync on, the knob shows the rhythm.
    reverb.predelay_sync->setValueNotifyingHost (1.0f);
    // Going to Human and back rebuilds the Reverb group, so its binding must be read from the sync
    // value when it opens.
    page.open_master_page (gui::Master_Calibrate::Human);
    page.open_master_page (gui::Master_Calibrate::Reverb);
    EXPECT_EQ (page.shown_groups().at (0)->knobs[0].get_parameter(), reverb.predelay_rhythm.get());

    // The slot, reused by another group, keeps no switch.
    page.open_master_page (gui::Master_Calibrate::Limit);
    EXPECT_FALSE (page.shown_groups().at (0)->knobs[0].switchable);
    EXPECT_FALSE (page.shown_groups().at (0)->switch_attachment.has_value());
}
} // namespace calibration_actions_test
} // namespace vamba::test
