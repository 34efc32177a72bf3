/*
 * Tests the top bar's two-step reset. The reset button arms it by showing confirm_button in its
 * place, and confirming returns every parameter but master_gain, and each registered saved value,
 * to its default. A press elsewhere or Escape between the two steps disarms it with nothing
 * changed. On a machine the program never ran on, the reset still lands on the "INIT" preset.
 * Helpers first move parameters and saved values away from their defaults, so that a reset is
 * visible.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "gui/presets/presets_ui_state.h"
#include "testing/isolated_home.h"
#include "testing/keys.h"
#include "tests/gui/sections/top_bar/top_bar_rig.h"

namespace vamba::test
{
namespace top_bar_reset_test
{
    // Parameters that are not HostedAudioProcessorParameter get an empty ID, so they match neither
    // "bypass" nor "master_gain" below.
    juce::String id_of (const juce::AudioProcessorParameter& param)
    {
        const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&param);
        return hosted != nullptr ? hosted->getParameterID() : juce::String {};
    }

    /** Far from its default, so a reset is seen: the other end of the normalised range. */
    float away_from_default (const juce::AudioProcessorParameter& param)
    {
        // For example, a default of 0.25 gives 0.9 and one of 0.75 gives 0.1; a default of exactly
        // 0.5 gives 0.1.
        return param.getDefaultValue() < 0.5f ? 0.9f : 0.1f;
    }

    /** Moves every parameter away from its default, except "bypass", whose overlay would cover
        the editor. Returns the normalised value "master_gain" was given. */
    float move_every_parameter (Vamba& processor)
    {
        float master_gain = 0.0f;
        for (auto* param : processor.getParameters())
        {
            if (id_of (*param) == "bypass")
                continue;
            param->setValueNotifyingHost (away_from_default (*param));
            // The value is read back with getValue rather than assumed to be 0.9 or 0.1, so the
            // later exact comparison uses what the parameter actually holds.
            if (id_of (*param) == "master_gain")
                master_gain = param->getValue();
        }
        return master_gain;
    }

    /** Values of the state that the reset returns to their defaults, moved away from them. */
    void move_every_saved_value (state::ExtraState& values)
    {
        values.editor_size = 0.5;
        values.edit_voice = Voice::Snare_A;
        values.voice_pitch_states = 5u;
        // A non-null JSON value, so the reset's return to null can be seen.
        values.preset_packs_state = nlohmann::json { { "A", { { "is_active", false } } } };
        values.preset_dirty_state = true;
        std::array<std::string, num_voices> names;
        names.fill ("bright");
        // Every voice gets "bright", so each one must come back as "init".
        values.voice_preset_states = names;
        // export_with_fx is moved too, but the test expects it to stay false, because the reset
        // leaves it alone.
        values.export_with_fx = false;
    }

TEST (TopBarReset, CheckAfterResetReturnsEverythingButTheMasterLevel)
{
    Open_Top_Bar open;
    auto& bar = open.bar();
    auto& values = open.rig.values();
    const auto master_gain = move_every_parameter (open.rig.processor);
    move_every_saved_value (values);

    open.click (bar.reset_button);
    // An assertion rather than an expectation, because the next click aims at confirm_button and
    // would hit something else if it were not shown.
    ASSERT_TRUE (bar.confirm_button.isVisible());
    EXPECT_FALSE (bar.reset_button.isVisible());
    open.click (bar.confirm_button);

    for (auto* param : open.rig.processor.getParameters())
    {
        // master_gain must match its moved value exactly; every other parameter must be within
        // 1e-5 of its default, and a failure names it by ID.
        if (id_of (*param) == "master_gain")
            EXPECT_FLOAT_EQ (param->getValue(), master_gain) << "the master level survives the reset";
        else
            EXPECT_NEAR (param->getValue(), param->getDefaultValue(), 1.0e-5f) << id_of (*param);
    }

    // The editor size and the edited voice come back as 0.633 and Kick_A.
    EXPECT_EQ (values.editor_size.get(), 0.633);
    EXPECT_EQ (values.edit_voice.get(), Voice::Kick_A);
    EXPECT_EQ (values.voice_pitch_states.get(), 0u);
    EXPECT_TRUE (values.preset_packs_state.get().is_null());
    for (const auto& name : values.voice_preset_states.get())
        EXPECT_EQ (name, "init");
    // The preset must equal what readInitialPreset returns.
    EXPECT_EQ (values.preset_state.get(), state::ExtraState::readInitialPreset()) << "the initial preset";
    EXPECT_FALSE (values.export_with_fx.get()) << "not registered: kept";

    // After confirming, the bar is back to unarmed, with the reset button showing again.
    EXPECT_TRUE (bar.reset_button.isVisible());
    EXPECT_FALSE (bar.confirm_button.isVisible());
}

TEST (TopBarReset, APressElsewhereBetweenTheStepsResetsNothing)
{
    Open_Top_Bar open;
    auto& bar = open.bar();
    auto& edit_voice = open.rig.values().edit_voice;
    // Parameter 0 and edit_voice are moved so that any reset, even a partial one, would show in
    // them.
    auto* kick_level = open.rig.processor.getParameters()[0];
    const auto moved = away_from_default (*kick_level);
    kick_level->setValueNotifyingHost (moved);
    edit_voice = Voice::Snare_A;

    struct Case
    {
        const char* elsewhere;
        juce::Point<float> point;
    };
    // Three canvas points outside the two reset buttons; each must disarm the reset without
    // resetting anything.
    const Case presses[] {
        { "an empty spot of the top bar", Open_Top_Bar::empty_spot_of_bar },
        { "the preset name", { 500.0f, 30.0f } },
        { "the visualiser", { 1530.0f, 390.0f } },
    };
    for (const auto& press : presses)
    {
        open.click (bar.reset_button);
        ASSERT_TRUE (bar.confirm_button.isVisible()) << press.elsewhere;
        open.click_canvas (press.point);
        EXPECT_TRUE (bar.reset_button.isVisible()) << press.elsewhere;
        EXPECT_FALSE (bar.confirm_button.isVisible()) << press.elsewhere;
        EXPECT_FLOAT_EQ (kick_level->getValue(), moved) << press.elsewhere;
        EXPECT_EQ (edit_voice.get(), Voice::Snare_A) << press.elsewhere;
        // Clears isShowingBrowser, which a press on the preset name may have set, so each case
        // starts with the browser closed.
        open.editor->root_editor.presets_state.isShowingBrowser = false;
    }
}
TEST (TopBarReset, EscapeDisarmsTheResetAndResetsNothing)
{
    Open_Top_Bar open;
    auto& bar = open.bar();
    auto* kick_level = open.rig.processor.getParameters()[0];
    const auto moved = away_from_default (*kick_level);
    kick_level->setValueNotifyingHost (moved);

    open.click (bar.reset_button);
    ASSERT_TRUE (bar.confirm_button.isVisible());
    // press_key returns whether the editor consumed the key: true here because a reset was armed.
    EXPECT_TRUE (press_key (*open.editor, juce::KeyPress::escapeKey));
    EXPECT_TRUE (bar.reset_button.isVisible());
    EXPECT_FALSE (bar.confirm_button.isVisible());
    EXPECT_FLOAT_EQ (kick_level->getValue(), moved);

    // With nothing armed or open, Escape is left to the host.
    EXPECT_FALSE (press_key (*open.editor, juce::KeyPress::escapeKey));
    EXPECT_TRUE (bar.reset_button.isVisible());
}

TEST (TopBarReset, GivesTheInitialPresetInTheFirstSessionOnAMachine)
{
    // A machine the program never ran on: the state is built before the initial preset is written.
    IsolatedHome::empty();
    Open_Top_Bar open;
    auto& bar = open.bar();
    auto& values = open.rig.values();
    // Checks the premise: the preset state's default is still null when the reset is made.
    ASSERT_TRUE (values.preset_state.defaultValue.is_null()) << "built before the initial preset existed";
    open.rig.processor.getParameters()[0]->setValueNotifyingHost (0.9f);

    open.click (bar.reset_button);
    open.click (bar.confirm_button);

    // The reset must still give "INIT" and a preset that is not dirty.
    EXPECT_EQ (values.preset_state.get().value ("name", ""), "INIT");
    EXPECT_FALSE (values.preset_dirty_state.get());
    // The presets bar shows the name only after messages are handled, so the message loop is run
    // until the text matches or the 2000 limit passes.
    EXPECT_TRUE (run_messages_until ([&bar] { return bar.presets_bar.preset_text == "INIT"; }, 2000))
        << "the presets bar shows \"" << bar.presets_bar.preset_text << "\"";
}
} // namespace top_bar_reset_test
} // namespace vamba::test
