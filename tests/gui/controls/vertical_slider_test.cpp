/*
 * Tests the Vertical_Slider fader, placed 62 x 275 on a controls canvas, against a bound
 * parameter. The fixture's press sends a mouse-down with the given buttons and then a mouse-up
 * with none, so each press is one whole click. The tests follow a press, a drag or a reset to the
 * host's gesture log, check the right-click host menu, the parameter index reported to the host,
 * hit testing, the notes switch shown for tuning parameters and the bit it flips in the voice
 * pitch states, the note text and labels while a voice snaps, and how the value bar is painted.
 */
#include "gui/controls/vertical_slider.h"
#include "testing/host_log.h"
#include "tests/gui/controls/controls_rig.h"

#include <gtest/gtest.h>

namespace vertical_slider_test
{
using vamba::Voice;
using vamba::gui::Vertical_Slider;
using vamba::test::HostLog;

/** A 62 x 275 fader on the canvas, as the edit pages place theirs. */
struct Fader : vamba::test::Controls_Editor
{
    // The slider member is built before this body runs, so it can be placed here.
    Fader() { place (slider, { 100, 100, 62, 275 }); }

    // The mouse-up carries no buttons, as a real release does.
    void press (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        slider.mouseDown (event_on (slider, at, mods));
        slider.mouseUp (event_on (slider, at, {}));
    }

    Vertical_Slider slider { context() };
};

struct PressCase
{
    float y;
    bool inverted;
    float normalised;
};
// Default slider region: 12 units in from each end. The cap's centre (22 at the top of its travel,
// 214 at the bottom) lands under the mouse: value 1 at y = 12 + 22 x 251 / 275, value 0.5 at
// 12 + 118 x 251 / 275, value 0 at 12 + 214 x 251 / 275.
constexpr PressCase press_cases[] = {
    { 32.1f, false, 1.0f }, { 15.0f, false, 1.0f }, { 119.7f, false, 0.5f }, { 207.3f, false, 0.0f },
    { 230.0f, false, 0.0f }, { 32.1f, true, 0.0f }, { 119.7f, true, 0.5f },  { 207.3f, true, 1.0f },
};

// The press cases trace the slider region: 12 + 22 x 251 / 275 is about 32.1 for value 1, 12 + 118
// x 251 / 275 about 119.7 for 0.5 and 12 + 214 x 251 / 275 about 207.3 for 0; y 15 lies above the
// top stop and clamps to 1, y 230 clamps to 0, and inverting swaps 1 and 0 while 0.5 stays.
TEST_F (Fader, APressPutsTheCapUnderTheMouse)
{
    auto& length = parameter ("kick_a_length"); // linear 0..1: its value is its position
    slider.connect_parameter (&length);
    // inverted is changed on the same binding before each press, so every case stands on its own
    // press.
    for (auto [y, inverted, normalised] : press_cases)
    {
        slider.inverted = inverted;
        press ({ 40.0f, y });
        // The check is in the normalised range so it matches the case's expected position.
        EXPECT_NEAR (length.convertTo0to1 (length.get()), normalised, 1.0e-3) << "y " << y << " inverted " << inverted;
    }
}

// A mouse-down, three drags and a mouse-up must yield exactly one begin first, one end last, and
// at least one value change between.
TEST_F (Fader, ADragIsOneHostGesture)
{
    auto& length = parameter ("kick_a_length");
    slider.connect_parameter (&length);
    HostLog host { length };

    const juce::Point<float> from { 40.0f, 100.0f };
    slider.mouseDown (event_on (slider, from));
    for (auto y : { 120.0f, 150.0f, 180.0f })
        slider.mouseDrag (event_on (slider, { 40.0f, y }, juce::ModifierKeys::leftButtonModifier, 1, from));
    slider.mouseUp (event_on (slider, { 40.0f, 180.0f }, {}, 1, from));

    ASSERT_FALSE (host.events.empty());
    EXPECT_EQ (host.count ("begin"), 1u);
    EXPECT_EQ (host.count ("end"), 1u);
    EXPECT_EQ (host.events.front(), "begin");
    EXPECT_EQ (host.events.back(), "end");
    EXPECT_GE (host.count ("value"), 1u);
}

TEST_F (Fader, ADoubleClickOrAnAltClickResetsInOneHostGesture)
{
    auto& cutoff = parameter ("kick_a_cutoff");
    slider.connect_parameter (&cutoff);
    // getDefaultValue is normalised, so it is converted to real units to compare with get().
    const auto default_value = cutoff.convertFrom0to1 (cutoff.getDefaultValue());

    struct ResetCase
    {
        const char* name;
        std::function<void()> act;
    };
    const ResetCase resets[] = {
        { "double-click", [&] { slider.mouseDoubleClick (event_on (slider, { 40.0f, 60.0f }, juce::ModifierKeys::leftButtonModifier, 2)); } },
        { "alt-click",
          [&] { press ({ 40.0f, 60.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)); } },
    };
    for (const auto& reset : resets)
    {
        // Each reset starts from a value away from the default, with a fresh log, so one case's
        // events never count for the other.
        cutoff.setValueNotifyingHost (0.9f);
        HostLog host { cutoff };
        reset.act();
        // Both resets must send exactly one begin, one value and one end, in that order.
        EXPECT_EQ (host.events, (std::vector<std::string> { "begin", "value", "end" })) << reset.name;
        EXPECT_FLOAT_EQ (cutoff.get(), default_value) << reset.name;
    }
}

TEST_F (Fader, ARightClickBelongsToTheHostAndMovesNothing)
{
    auto& length = parameter ("kick_a_length");
    slider.connect_parameter (&length);
    length.setValueNotifyingHost (0.25f);
    HostLog host { length };

    // This editor has no host context: the press is taken and nothing else happens.
    press ({ 40.0f, 40.0f }, juce::ModifierKeys::rightButtonModifier);
    // Nothing reaches the host, and the value stays at 0.25, the same in real units since length
    // is linear 0..1.
    EXPECT_TRUE (host.events.empty());
    EXPECT_FLOAT_EQ (length.get(), 0.25f);
}

TEST_F (Fader, ARightClickShowsTheHostsMenuForTheBoundParameter)
{
    vamba::test::Menu_Host host;
    // A Menu_Host is installed as the host context so any request to show a host menu is recorded.
    editor->setHostContext (&host);

    press ({ 40.0f, 40.0f }, juce::ModifierKeys::rightButtonModifier); // unbound: the slider's own
    EXPECT_TRUE (host.shown.empty());

    auto& length = parameter ("kick_a_length");
    slider.connect_parameter (&length);
    const auto before = length.get();
    press ({ 40.0f, 40.0f }, juce::ModifierKeys::rightButtonModifier);
    // Once bound, the right press shows the host menu exactly once, for the bound parameter, and
    // leaves the value alone.
    ASSERT_EQ (host.shown.size(), 1u);
    EXPECT_EQ (host.shown.front(), &length);
    EXPECT_FLOAT_EQ (length.get(), before);

    press ({ 40.0f, 40.0f }); // a left press is the slider's
    EXPECT_EQ (host.shown.size(), 1u);
    // The host is a local of this test, so the editor's pointer to it is cleared before it goes
    // out of scope.
    editor->setHostContext (nullptr);
}

TEST_F (Fader, TheHostLearnsWhichParameterTheFaderEdits)
{
    // Before any binding the editor reports -1 for the fader.
    EXPECT_EQ (editor->getControlParameterIndex (slider), -1);

    // Binding cutoff, then another parameter, then cutoff again checks that each rebinding
    // replaces the reported index.
    for (auto id : { "kick_a_cutoff", "snare_a_snare_size", "kick_a_cutoff" })
    {
        auto& p = parameter (id);
        slider.connect_parameter (&p);
        EXPECT_EQ (editor->getControlParameterIndex (slider), p.getParameterIndex()) << id;
    }

    // Unbinding keeps the entry: the next binding overwrites it.
    slider.connect_parameter (nullptr);
    EXPECT_FALSE (slider.is_bound());
    // After unbinding, the last bound parameter's index is still reported.
    EXPECT_EQ (editor->getControlParameterIndex (slider), parameter ("kick_a_cutoff").getParameterIndex());
}

TEST_F (Fader, BindingTheSameParameterAgainKeepsItsAttachment)
{
    auto& length = parameter ("kick_a_length");
    slider.connect_parameter (&length);
    slider.setValue (0.75, juce::dontSendNotification); // the slider alone, out of step on purpose
    HostLog host { length };

    // Binding the same parameter again must neither rebuild the attachment nor send anything to
    // the host.
    slider.connect_parameter (&length);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.75) << "a new attachment would have moved the slider";
    EXPECT_TRUE (host.events.empty());
}

struct HitCase
{
    int x, y;
    bool switch_shown, hit;
};
// The cap's column spans x 18 to 61, so 17 and 62 miss; at x 40 the column ends below y 235, so
// 236 misses even with the switch shown, while the point 10, 255 is taken only when the switch is
// visible.
constexpr HitCase hit_cases[] = {
    { 18, 0, false, true },   { 61, 235, false, true }, { 62, 100, false, false }, { 17, 100, false, false },
    { 10, 100, false, false }, { 40, 236, false, false }, { 10, 255, false, false }, { 10, 255, true, true },
    { 40, 236, true, false },
};

TEST_F (Fader, OnlyTheCapsColumnAndTheShownSwitchTakeTheMouse)
{
    for (auto [x, y, switch_shown, hit] : hit_cases)
    {
        // Visibility is set before each hit test, since the result at the switch's place depends
        // on it.
        slider.notes_switch.setVisible (switch_shown);
        EXPECT_EQ (slider.hitTest (x, y), hit) << x << ", " << y << (switch_shown ? " with the switch" : "");
    }
}

struct PitchCase
{
    const char* id;
    Voice voice;
    bool has_switch;
};
// Both cowbell oscillators map to the one cowbell voice; the last three are non-tuning parameters
// and show no switch.
constexpr PitchCase pitch_cases[] = {
    { "kick_a_frequency", Voice::Kick_A, true },      { "kick_b_frequency", Voice::Kick_B, true },
    { "snare_b_snare_freq", Voice::Snare_B, true },   { "block_freq", Voice::Block, true },
    { "tonal_frequency", Voice::Tonal, true },        { "tom_low_pitch", Voice::Tom_Low, true },
    { "tom_high_pitch", Voice::Tom_High, true },      { "cowbell_pitch_osc1", Voice::Cowbell, true },
    { "cowbell_pitch_osc2", Voice::Cowbell, true },   { "kick_a_cutoff", Voice::Kick_A, false },
    { "snare_a_snare_size", Voice::Snare_A, false },  { "clap_resfreq", Voice::Clap, false },
};

TEST_F (Fader, TheNotesSwitchShowsForTheTuningParametersAndFlipsTheEditedVoicesBit)
{
    int signals = 0;
    // Counts every change signal of the voice pitch states while the connection object lives.
    auto connection = values().voice_pitch_states.changeBroadcaster.connect ([&] { ++signals; });

    for (auto [id, v, has_switch] : pitch_cases)
    {
        // The edit voice is set before binding, since the switch flips the bit of the voice being
        // edited.
        values().edit_voice.set (v);
        slider.connect_parameter (&parameter (id));
        EXPECT_EQ (slider.notes_switch.isVisible(), has_switch) << id;
        if (! has_switch)
            continue;

        const auto bit = 1u << static_cast<uint32_t> (v);
        const auto before = pitch_states();
        signals = 0;
        slider.notes_switch.triggerClick();
        // Running the message loop gives a signal posted to the message thread time to arrive
        // before it is counted.
        vamba::test::run_messages_for (20);
        // The click must flip exactly the edit voice's bit, leaving the rest as they were, and
        // signal once.
        EXPECT_EQ (pitch_states(), before ^ bit) << id;
        EXPECT_EQ (signals, 1) << id;
    }
}

TEST_F (Fader, TheSwitchsClickSeesThePressedKeysAndForgetsThemAfterwards)
{
    values().edit_voice.set (Voice::Kick_A);
    slider.connect_parameter (&parameter ("kick_a_frequency"));
    vamba::test::show_on_desktop (*editor);

    juce::ModifierKeys seen;
    // The original click action is kept and called from the wrapper, so the wrapper only records
    // the modifiers seen during the click.
    auto flip = slider.notes_switch.onClick;
    slider.notes_switch.onClick = [&] {
        seen = slider.notes_switch.mouse_down_modifiers;
        flip();
    };

    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    // The click lands at the centre of the switch in canvas coordinates, with alt held, and goes
    // through the editor rather than straight to the switch.
    vamba::test::click_canvas (*editor, slider.getBounds().getTopLeft().toFloat() + Vertical_Slider::switch_bounds.getCentre().toFloat(), mods);

    // Starting from no bits set, the click leaves only the edit voice's bit.
    EXPECT_EQ (pitch_states(), 1u << static_cast<uint32_t> (Voice::Kick_A));
    EXPECT_TRUE (seen.isAltDown());
    // After the click the stored mouse-down modifiers are cleared to no flags.
    EXPECT_EQ (slider.notes_switch.mouse_down_modifiers.getRawFlags(), 0);
}

TEST_F (Fader, ATuningFaderShowsNotesWhileItsVoiceSnapsToSemitones)
{
    auto& tonal = parameter ("tonal_frequency"); // hertz from 60 to 999
    // The cast reaches getText on the normalised value, the text the host shows.
    auto& as_host_sees_it = static_cast<juce::RangedAudioParameter&> (tonal);
    values().edit_voice.set (Voice::Tonal);
    const auto bit = 1u << static_cast<uint32_t> (Voice::Tonal);

    struct TextCase
    {
        double hz;
        const char* note;
    };
    constexpr TextCase texts[] = { { 440.0, "A4" }, { 261.63, "C4" }, { 466.16, "A#4" }, { 65.41, "C2" } };

    // Only this voice's bit is set; the others are kept.
    values().voice_pitch_states.set (pitch_states() | bit);
    slider.connect_parameter (&tonal); // what the edit section does on the snap signal
    for (auto [hz, note] : texts)
        EXPECT_EQ (slider.textFromValueFunction (hz), note) << hz;

    values().voice_pitch_states.set (pitch_states() & ~bit);
    slider.connect_parameter (&tonal);
    // With the bit cleared, the fader's text matches the host's text for the same value.
    for (auto [hz, note] : texts)
        EXPECT_EQ (slider.textFromValueFunction (hz), as_host_sees_it.getText (tonal.convertTo0to1 (static_cast<float> (hz)), 0)) << hz;

    // The bit of another voice plays no part.
    values().voice_pitch_states.set (1u << static_cast<uint32_t> (Voice::Kick_A));
    slider.connect_parameter (&tonal);
    EXPECT_NE (slider.textFromValueFunction (440.0), "A4");
}

TEST_F (Fader, UnbindingKeepsTheSwitchAndTheText)
{
    values().edit_voice.set (Voice::Tonal);
    values().voice_pitch_states.set (1u << static_cast<uint32_t> (Voice::Tonal));
    slider.connect_parameter (&parameter ("tonal_frequency"));
    slider.connect_parameter (nullptr);
    EXPECT_TRUE (slider.notes_switch.isVisible());
    ASSERT_TRUE (slider.textFromValueFunction != nullptr);
    EXPECT_EQ (slider.textFromValueFunction (440.0), "A4");
    // Unbound, the slider still keeps its switch and note text, but maps every position to 0.
    EXPECT_DOUBLE_EQ (slider.proportionOfLengthToValue (0.5), 0.0) << "unbound: every position is value 0";
}

struct NameCase
{
    Voice voice;
    const char* id;
    const char* label;
    const char* label_while_snapping;
};
// Only the frequency and pitch parameters change label while their voice snaps, "freq" becoming
// "pitch"; the rest keep the short name of their id's tail.
constexpr NameCase name_cases[] = {
    { Voice::Kick_A, "kick_a_frequency", "freq", "pitch" },  { Voice::Kick_A, "kick_a_cutoff", "tame", "tame" },
    { Voice::Tom_Low, "tom_low_pitch", "freq", "pitch" },    { Voice::Snare_A, "snare_a_snare_decay01", "ring", "ring" },
    { Voice::Snare_A, "snare_a_noise_decay", "sizzle", "sizzle" }, { Voice::Clap, "clap_num_hands", "hands", "hands" },
};

TEST_F (Fader, TheLabelIsTheShortNameOfTheParametersTail)
{
    for (auto [v, id, label, label_while_snapping] : name_cases)
    {
        values().edit_voice.set (v);
        // All bits cleared first, so the first label is the one shown while not snapping.
        values().voice_pitch_states.set (0u);
        slider.set_name (&parameter (id), voice (v).getName());
        EXPECT_EQ (slider.label, label) << id;

        values().voice_pitch_states.set (1u << static_cast<uint32_t> (v));
        slider.set_name (&parameter (id), voice (v).getName());
        EXPECT_EQ (slider.label, label_while_snapping) << id;
    }

    // A null parameter leaves an empty label.
    slider.set_name (nullptr, {});
    EXPECT_TRUE (slider.label.empty());
}

struct BarCase
{
    float position;
    bool bipolar;
    float y;
    bool coloured;
};
// The bar spans 12 to 218; a bipolar bar grows from 115 up or down. The cap (44 units, its top at
// 192 x (1 - position)) covers part of it, so the probes stay clear of the cap.
constexpr BarCase bar_cases[] = {
    { 1.0f, false, 100.0f, true },  { 1.0f, false, 215.0f, true },  { 0.0f, false, 100.0f, false },
    { 0.0f, false, 180.0f, false }, { 0.5f, false, 200.0f, true },  { 0.5f, false, 60.0f, false },
    { 1.0f, true, 60.0f, true },    { 1.0f, true, 112.0f, true },   { 1.0f, true, 150.0f, false },
    { 0.0f, true, 150.0f, true },   { 0.0f, true, 60.0f, false },   { 0.5f, true, 60.0f, false },
    { 0.5f, true, 160.0f, false },
};

// Each bar case takes a fresh snapshot after setting the value and the bipolar flag, and checks
// one pixel at x 37 against the bar colour.
TEST_F (Fader, TheValueBarGrowsFromTheBottomOrFromTheMiddle)
{
    const auto bar_colour = juce::Colour (0xFFFF0000u);
    slider.colour = bar_colour;
    auto& length = parameter ("kick_a_length");
    slider.connect_parameter (&length);

    for (auto [position, bipolar, y, coloured] : bar_cases)
    {
        // Length is linear 0..1, so the value set is the position itself.
        length.setValueNotifyingHost (position);
        slider.bipolar = bipolar;
        // Bipolar at 0.5 the bar has no height, so neither 60 nor 160 is coloured; at position 0.5
        // the cap's top is at 96 and spans to 140, so probes sit at 60 and 200.
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getPixelAt (37, static_cast<int> (y)) == bar_colour, coloured)
            << "position " << position << (bipolar ? " bipolar" : "") << " at y " << y;
    }
}
} // namespace vertical_slider_test
