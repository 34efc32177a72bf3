/*
 * Checks the mix page's layout on the canvas, and its binding of the pan, level, duck, solo and
 * mute controls to the edited voice's mixer parameters and colour. It also checks that drags,
 * double or Alt clicks, and mute or solo clicks change only the edited voice's parameters, with
 * one host gesture per change. Control_Case and Place_Case pair a name with a function that picks
 * a component off the page, so one loop covers every control. The later tests use pointers to
 * members instead. Tests that change parameters each build a fresh rig, so every case starts from
 * the same state.
 */
#include <string>

#include <gtest/gtest.h>

#include "gui/look/palette.h"
#include "tests/gui/sections/mix_page/mix_page_rig.h"
#include "tests/support/parameter_defaults.h"

namespace vamba::test
{
namespace mix_page_test
{
    // For example, the tail "duck_gain" gives the voice's prefix followed by "mixer_duck_gain".
    std::string strip_id (Voice voice, std::string_view tail)
    {
        return std::string (constants::voice_param_prefixes[voice_index (voice)]) + "mixer_" + std::string (tail);
    }

    /** A control of the page and the tail of its parameter's identifier. */
    struct Control_Case
    {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, which lets the tables be
        // const arrays of aggregates.
        juce::Component* (*control) (gui::Mix_Edit_Section&);
        const char* id_tail;
    };

    const Control_Case controls[] = {
        { "pan", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.pan_knob; }, "pan" },
        { "level", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.level_knob; }, "gain" },
        { "duck", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.duck_knob; }, "duck_gain" },
        { "solo", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.solo_button; }, "solo" },
        { "mute", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.mute_button; }, "mute" },
    };

    struct Place_Case
    {
        const char* name;
        juce::Component* (*control) (gui::Mix_Edit_Section&);
        juce::Rectangle<int> bounds; // on the canvas
    };

    // The page's layout moved onto the canvas: the page lies at (838, 722).
    const Place_Case places[] = {
        { "pan knob", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.pan_knob; }, { 872, 801, 112, 112 } },
        { "level knob", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.level_knob; }, { 1104, 801, 112, 112 } },
        { "duck knob", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.duck_knob; }, { 988, 900, 112, 112 } },
        { "solo", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.solo_button; }, { 1028, 809, 32, 32 } },
        { "mute", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.mute_button; }, { 1028, 848, 32, 32 } },
        { "duck menu button", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.duck_menu_button; }, { 953, 1045, 182, 32 } },
        { "duck menu", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.duck_menu; }, { 953, 596, 182, 456 } },
        { "voice-preset box", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.voice_preset_box; }, { 838, 723, 395, 50 } },
        { "voice-preset menu", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.voice_preset_menu; }, { 838, 780, 411, 308 } },
        { "voice-preset save dialog", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.voice_preset_save_dialog; }, { 838, 780, 411, 308 } },
        { "drag button", [] (gui::Mix_Edit_Section& p) -> juce::Component* { return p.drag_button; }, { 1220, 737, 22, 22 } },
    };

// The duck menu spans y = 596 to 1052, rising far above the page's top at 722, and overlaps the
// top 7 units of its button (1045). For that reason its parent is the root, which is checked
// below.
TEST (MixPage, EveryControlSitsInItsPlaceOnTheCanvas)
{
    Mix_Page_Rig rig;
    for (const auto& [name, control, bounds] : places)
    {
        auto* component = control (*rig.page);
        // getBounds is relative to the parent, so the area is mapped from the parent into root
        // coordinates.
        EXPECT_EQ (rig.root().getLocalArea (component->getParentComponent(), component->getBounds()), bounds) << name;
    }
    EXPECT_EQ (rig.page->duck_menu->getParentComponent(), &rig.root());
    // At first only the voice-preset box is shown; the menus and the save dialog stay hidden.
    EXPECT_FALSE (rig.page->duck_menu->isVisible());
    EXPECT_FALSE (rig.page->voice_preset_menu->isVisible());
    EXPECT_FALSE (rig.page->voice_preset_save_dialog->isVisible());
    EXPECT_TRUE (rig.page->voice_preset_box->isVisible());
}

TEST (MixPage, EveryVoiceRebindsTheControlsToItsOwnStripAndColour)
{
    Mix_Page_Rig rig;
    auto& bindings = rig.context().parameter_bindings;

    for (size_t v = 0; v < num_voices; ++v)
    {
        const auto voice = static_cast<Voice> (v);
        rig.edit (voice);

        for (const auto& [name, control, id_tail] : controls)
        {
            // parameter_bindings is keyed by component. A control missing from it stops the test,
            // because the next line would dereference end().
            const auto found = bindings.find (control (*rig.page));
            ASSERT_NE (found, bindings.end()) << name << " " << v;
            EXPECT_EQ (found->second->getParameterID().toStdString(), strip_id (voice, id_tail)) << name << " " << v;
        }

        // A voice's colour is the entry of voice_colours at its index, shared by all three knobs
        // and both buttons.
        const auto colour = gui::constants::voice_colours[v];
        for (auto* knob : { rig.page->pan_knob, rig.page->level_knob, rig.page->duck_knob })
            EXPECT_EQ (knob->colour, colour) << v;
        EXPECT_EQ (rig.page->solo_button->colour, colour) << v;
        EXPECT_EQ (rig.page->mute_button->colour, colour) << v;
    }
}

TEST (MixPage, KnobDragsChangeTheEditedVoicesMixAsTheHostSeesIt)
{
    struct Drag_Case
    {
        Voice voice;
        const char* name;
        // A pointer to member, applied as rig.page->*knob, so each case names the knob without a
        // lambda.
        gui::Rotary_Slider* gui::Mix_Edit_Section::*knob;
        const char* id_tail;
        float dy; // canvas units; up raises a knob
        float direction;
    };
    const Drag_Case drags[] = {
        { Voice::Kick_A, "pan right", &gui::Mix_Edit_Section::pan_knob, "pan", -80.0f, 1.0f },
        { Voice::Kick_A, "pan left", &gui::Mix_Edit_Section::pan_knob, "pan", 80.0f, -1.0f },
        { Voice::Snare_A, "level down", &gui::Mix_Edit_Section::level_knob, "gain", 80.0f, -1.0f },
        { Voice::Snare_A, "level up", &gui::Mix_Edit_Section::level_knob, "gain", -40.0f, 1.0f },
        { Voice::Crash, "duck deeper", &gui::Mix_Edit_Section::duck_knob, "duck_gain", -80.0f, 1.0f },
    };

    for (const auto& [voice, name, knob, id_tail, dy, direction] : drags)
    {
        Mix_Page_Rig rig;
        // Loading defaults makes "before" equal the default, and lets the untouched voice be
        // compared with its default.
        vamba::test::load_parameter_defaults (rig.rig.processor.getState());
        rig.edit (voice);
        Gesture_Counter gestures { rig.rig.processor };
        const auto id = strip_id (voice, id_tail);
        auto& parameter = rig.host_parameter (id);
        const auto before = parameter.convertFrom0to1 (parameter.getValue());
        EXPECT_FLOAT_EQ (before, parameter.convertFrom0to1 (parameter.getDefaultValue())) << name;

        rig.drag (*(rig.page->*knob), 0.0f, dy);

        const auto after = parameter.convertFrom0to1 (parameter.getValue());
        // A positive product means the value moved the expected way. For "pan right", dy = −80 and
        // direction = +1, so "after" must exceed "before". The values are compared in real units
        // through convertFrom0to1.
        EXPECT_GT ((after - before) * direction, 0.0f) << name << ": " << before << " -> " << after;
        EXPECT_EQ (gestures.begins[id], 1) << name;
        EXPECT_EQ (gestures.ends[id], 1) << name;
        // Nothing of another voice moved.
        const auto other = voice == Voice::Kick_A ? Voice::Kick_B : Voice::Kick_A;
        auto& untouched = rig.host_parameter (strip_id (other, id_tail));
        EXPECT_FLOAT_EQ (untouched.getValue(), untouched.getDefaultValue()) << name;
    }
}

TEST (MixPage, ADoubleClickOrAnAltClickReturnsAKnobToItsDefault)
{
    for (const bool alt_click : { false, true })
    {
        Mix_Page_Rig rig;
        rig.edit (Voice::Tom_Low);
        auto& level = rig.host_parameter (strip_id (Voice::Tom_Low, "gain"));
        // Dragging down by 80 moves the level off its default. The ASSERT makes sure the reset
        // that follows has something to undo.
        rig.drag (*rig.page->level_knob, 0.0f, 80.0f);
        ASSERT_NE (level.getValue(), level.getDefaultValue());

        if (alt_click)
            rig.click (*rig.page->level_knob, juce::ModifierKeys::altModifier);
        else
            rig.double_click (*rig.page->level_knob);
        EXPECT_FLOAT_EQ (level.getValue(), level.getDefaultValue()) << alt_click;
    }
}

TEST (MixPage, MuteAndSoloClicksToggleTheEditedVoiceOnly)
{
    struct Click_Case
    {
        Voice voice;
        gui::Letter_Button* gui::Mix_Edit_Section::*button;
        const char* id_tail;
    };
    const Click_Case clicks[] = {
        { Voice::Kick_A, &gui::Mix_Edit_Section::mute_button, "mute" },
        { Voice::Clap, &gui::Mix_Edit_Section::mute_button, "mute" },
        { Voice::Kick_B, &gui::Mix_Edit_Section::solo_button, "solo" },
        { Voice::Ride, &gui::Mix_Edit_Section::solo_button, "solo" },
    };

    for (const auto& [voice, button, id_tail] : clicks)
    {
        Mix_Page_Rig rig;
        rig.edit (voice);
        Gesture_Counter gestures { rig.rig.processor };
        const auto id = strip_id (voice, id_tail);
        auto& parameter = rig.host_parameter (id);

        // The first click must turn the parameter on with one gesture, and the second must turn it
        // off again.
        rig.click (*(rig.page->*button));
        EXPECT_EQ (parameter.getValue(), 1.0f) << id;
        EXPECT_TRUE ((rig.page->*button)->getToggleState()) << id;
        EXPECT_EQ (gestures.begins[id], 1) << id;

        rig.click (*(rig.page->*button));
        EXPECT_EQ (parameter.getValue(), 0.0f) << id;

        // A fresh rig starts every voice's switch at 0, so any other voice found non-zero was
        // changed by the click.
        for (size_t other = 0; other < num_voices; ++other)
        {
            if (other != voice_index (voice))
            {
                EXPECT_EQ (rig.host_parameter (strip_id (static_cast<Voice> (other), id_tail)).getValue(), 0.0f) << id << " " << other;
            }
        }
    }
}

TEST (MixPage, TheMuteButtonFollowsTheParameterFromElsewhere)
{
    Mix_Page_Rig rig;
    rig.edit (Voice::High_Hat_Closed_A);
    // The parameter is set on the strip directly, not through the page, and the button catches up
    // through the message loop.
    rig.strip (Voice::High_Hat_Closed_A).mute->setValueNotifyingHost (1.0f);
    run_messages_until ([&] { return rig.page->mute_button->getToggleState(); });
    EXPECT_TRUE (rig.page->mute_button->getToggleState());

    rig.edit (Voice::High_Hat_Closed_B);
    // After the edit, the button shows Hat B's own mute, which is off.
    EXPECT_FALSE (rig.page->mute_button->getToggleState());
}
} // namespace mix_page_test
} // namespace vamba::test
