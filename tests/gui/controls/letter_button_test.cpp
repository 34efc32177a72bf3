/*
 * Tests a solo letter button on an editor shown on the desktop. Clicks go through the canvas as
 * the display reports them, so the press, the click action and the stored modifiers all come from
 * real event handling. The fixture's action reads the modifiers the button kept from the press.
 * For a Ctrl-click that leaves the button off, it switches every solo of the three test voices
 * off.
 */
#include "gui/controls/letter_button.h"
#include "testing/host_log.h"
#include "tests/gui/controls/controls_rig.h"

#include <gtest/gtest.h>

namespace letter_button_test
{
using vamba::Voice;
using vamba::gui::Letter_Button;

// The ids in solo_of follow this order, so index i in one array names the same voice as index i in
// the other.
constexpr Voice solo_voices[] { Voice::Kick_A, Voice::Snare_A, Voice::High_Hat_Closed_A };

/** A mix page's solo button for the edited voice, with the click action the mix page gives it: a
    Ctrl-click that leaves the button off switches every solo off. */
struct Solo_Button : vamba::test::Controls_Editor
{
    Solo_Button()
    {
        vamba::test::show_on_desktop (*editor);
        place (solo, button_bounds);
        solo.onClick = [this] {
            // onClick runs after the click has toggled the button, so a false toggle state here
            // means a lit button was just switched off.
            if (solo.click_modifiers.isCommandDown() && ! solo.getToggleState())
                for (auto v : solo_voices)
                    solo_of (v).setValueNotifyingHost (0.0f);
        };
    }

    chowdsp::BoolParameter& solo_of (Voice v)
    {
        static constexpr const char* ids[] { "kick_a_mixer_solo", "snare_a_mixer_solo", "hat_a_mixer_solo" };
        for (size_t i = 0; i < std::size (solo_voices); ++i)
            if (solo_voices[i] == v)
                return parameter<chowdsp::BoolParameter> (ids[i]);
        // Any voice outside the three throws, so a wrong voice fails the test instead of reaching
        // some other parameter.
        throw std::logic_error ("not a voice of this test");
    }

    /** A click with the keys of `mods` held down for its duration, as the display reports them. */
    void click (juce::ModifierKeys mods)
    {
        vamba::test::click_canvas (*editor, button_bounds.getCentre().toFloat(), mods);
        // The message loop runs for a short while so the click's queued work finishes before the
        // test reads any state.
        vamba::test::run_messages_for (20);
    }

    const juce::Rectangle<int> button_bounds { 400, 300, 32, 32 };
    Letter_Button solo { context(), "S" };
};

TEST_F (Solo_Button, ACtrlClickOnALitSoloSwitchesEverySoloOff)
{
    solo.connect_parameter (&solo_of (Voice::Kick_A));
    for (auto v : solo_voices)
        solo_of (v).setValueNotifyingHost (1.0f);

    click (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    for (auto v : solo_voices)
        EXPECT_FALSE (solo_of (v).get()) << static_cast<int> (v);
    // The kept modifiers are cleared once the click finishes, so a later click cannot reuse the
    // Ctrl of this one.
    EXPECT_TRUE (solo.click_modifiers.getRawFlags() == 0) << "the press's modifiers end with its click";
}

TEST_F (Solo_Button, SelectingAnotherVoiceAfterACtrlClickLeavesTheSolosAlone)
{
    solo.connect_parameter (&solo_of (Voice::Kick_A));
    solo_of (Voice::Kick_A).setValueNotifyingHost (1.0f);
    click (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));

    // Snare and hat soloed again; the edited voice moves to the snare (soloed), then back to the
    // kick (not soloed): the button follows without a click.
    solo_of (Voice::Snare_A).setValueNotifyingHost (1.0f);
    solo_of (Voice::High_Hat_Closed_A).setValueNotifyingHost (1.0f);
    // Connecting to another parameter sets the toggle state from that parameter's value at once,
    // without any click.
    solo.connect_parameter (&solo_of (Voice::Snare_A));
    EXPECT_TRUE (solo.getToggleState());
    solo.connect_parameter (&solo_of (Voice::Kick_A));
    EXPECT_FALSE (solo.getToggleState());

    EXPECT_TRUE (solo_of (Voice::Snare_A).get());
    EXPECT_TRUE (solo_of (Voice::High_Hat_Closed_A).get());
}

TEST_F (Solo_Button, APlainClickTogglesOnlyItsOwnSoloInOneHostGesture)
{
    solo.connect_parameter (&solo_of (Voice::Kick_A));
    solo_of (Voice::Snare_A).setValueNotifyingHost (1.0f);
    vamba::test::HostLog host { solo_of (Voice::Kick_A) };

    click (juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (solo_of (Voice::Kick_A).get());
    EXPECT_TRUE (solo_of (Voice::Snare_A).get());
    // A plain click makes exactly one begin, value and end on the kick's solo, and touches no
    // other solo.
    EXPECT_EQ (host.events, (std::vector<std::string> { "begin", "value", "end" }));
}

TEST_F (Solo_Button, ARightClickAsksTheHostAndTogglesNothing)
{
    solo.connect_parameter (&solo_of (Voice::Kick_A));
    EXPECT_EQ (editor->getControlParameterIndex (solo), solo_of (Voice::Kick_A).getParameterIndex());

    click (juce::ModifierKeys::rightButtonModifier); // no host menu here: nothing happens
    EXPECT_FALSE (solo_of (Voice::Kick_A).get());

    vamba::test::Menu_Host host;
    // The host context is cleared again before host leaves scope, so the editor never keeps a
    // pointer to a destroyed local.
    editor->setHostContext (&host);
    click (juce::ModifierKeys::rightButtonModifier);
    editor->setHostContext (nullptr);
    ASSERT_EQ (host.shown.size(), 1u);
    EXPECT_EQ (host.shown.front(), &solo_of (Voice::Kick_A));
    EXPECT_FALSE (solo_of (Voice::Kick_A).get());
    EXPECT_FALSE (solo.getToggleState());
}

struct BlinkCase
{
    bool on;
    bool blink_phase;
    bool lit;
};
// A button is lit only when it is on and the blink phase is on; every other combination stays
// unlit.
constexpr BlinkCase blink_cases[] = { { true, true, true }, { true, false, false }, { false, true, false }, { false, false, false } };

TEST_F (Solo_Button, AButtonThatIsOnBlinksWithTheContext)
{
    solo.connect_parameter (&solo_of (Voice::Kick_A));
    for (auto [on, phase, lit] : blink_cases)
    {
        solo_of (Voice::Kick_A).setValueNotifyingHost (on ? 1.0f : 0.0f);
        // The blink timer callback flips blink_on, so it is called only when the phase differs
        // from the one the case wants.
        if (context().blink_on != phase)
            context().timerCallback (vamba::gui::Context::blink_timer_id);
        ASSERT_EQ (context().blink_on, phase);
        EXPECT_EQ (solo.is_lit(), lit) << "on " << on << " phase " << phase;
    }
}
} // namespace letter_button_test
