/*
 * Drives the edit section through pointer events on the editor's canvas and checks the effects on
 * parameters, host gestures, calibration pages, log lines, tooltips and layout. Each test builds
 * its own Open_Edit_Section. Most tests pick a voice by writing edit_voice, which rebinds the
 * pages, and then act through clicks, drags or pointer moves. values_of_slot takes a reading
 * across every voice, so a test can prove that an action reached only the intended parameter.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/controls/icon_button.h"
#include "gui/controls/vertical_slider.h"
#include "gui/sections/calibration/calibration_section.h"
#include "tests/gui/sections/edit/edit_rig.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
namespace edit_section_interaction_test
{
    /** Counts what reaches the host from one parameter. */
    struct Host_Listener : juce::AudioProcessorParameter::Listener
    {
        // Value changes are ignored; only gesture begins and ends are counted, one counter each.
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
        int begins = 0, ends = 0;
    };

    // Reads the current value at one position of the synthesis or effects page list for every
    // voice. The result is indexed by voice, so two readings can be compared entry by entry.
    std::array<float, num_voices> values_of_slot (Vamba& processor, size_t slot, bool effects)
    {
        std::array<float, num_voices> values {};
        for (size_t v = 0; v < num_voices; ++v)
        {
            const auto voice = processor.get_editor_link().voice_parameters (static_cast<Voice> (v));
            const auto parameters = effects ? gui::effects_page_parameters (voice) : gui::synth_page_parameters (voice);
            // The slot must be within the page's parameter list for every voice.
            values[v] = static_cast<juce::RangedAudioParameter*> (parameters[slot])->getValue();
        }
        return values;
    }

// Runs over all voices and both pages, checking that a drag moves one parameter to its end in a
// single gesture.
TEST (EditSection, AFaderDraggedByHandChangesOnlyTheEditedVoicesParameterInOneGesture)
{
    Open_Edit_Section open;

    for (size_t v = 0; v < num_voices; ++v)
    {
        for (const bool effects : { false, true })
        {
            SCOPED_TRACE (std::string (enum_name (static_cast<Voice> (v))) + (effects ? " effects" : " synthesis"));
            // Writing edit_voice rebinds both pages to that voice before the slider's binding is
            // looked up.
            open.rig.values().edit_voice = static_cast<Voice> (v);
            auto& page = effects ? open.effects_page() : open.synth_page();
            auto& slider = page.sliders[2];
            auto* parameter = open.bound_parameter (slider);
            ASSERT_NE (parameter, nullptr);
            // Starting from the middle guarantees that the drag to the top is a real change,
            // whichever way the slider runs.
            parameter->setValueNotifyingHost (0.5f);
            const auto before = values_of_slot (open.rig.processor, 2, effects);

            Host_Listener host;
            parameter->addListener (&host);
            // The cap's centre follows the mouse: at 20 units from the top the fader is at its top.
            open.drag_canvas (open.on_canvas (slider, { 40.0f, 150.0f }), open.on_canvas (slider, { 40.0f, 20.0f }));
            parameter->removeListener (&host);

            // An inverted slider reaches its top at value 0, and any other slider at 1.
            const auto top = slider.inverted ? 0.0f : 1.0f;
            EXPECT_NEAR (parameter->getValue(), top, 1.0e-6f);
            // drag_canvas sends eight moves between press and release; the host must still see
            // exactly one begin and one end.
            EXPECT_EQ (host.begins, 1);
            EXPECT_EQ (host.ends, 1);
            const auto after = values_of_slot (open.rig.processor, 2, effects);
            // Only voices other than the edited one are compared, because the edited voice's value
            // has moved.
            for (size_t other = 0; other < num_voices; ++other)
            {
                if (other != v)
                {
                    EXPECT_EQ (after[other], before[other]) << "voice " << other;
                }
            }
        }
    }
}

// Clicking the synthesis settings button opens page 1, a second click closes it to page 0, and the
// effects button opens page 2; only the pressed page's button stays lit.
TEST (EditSection, TheSettingsButtonsOpenSwitchAndCloseTheVoiceCalibrationPages)
{
    Open_Edit_Section open;
    auto& context = open.context();
    auto& synth_settings = *open.synth_page().settings_button;
    auto& effects_settings = *open.effects_page().settings_button;

    struct Step
    {
        gui::Icon_Button* pressed;
        uint32_t page;
        bool synth_on, effects_on;
    };
    const Step steps[] = {
        { &synth_settings, 1, true, false },
        { &synth_settings, 0, false, false },
        { &synth_settings, 1, true, false },
        { &effects_settings, 2, false, true },
        { &effects_settings, 0, false, false },
    };

    for (const auto& step : steps)
    {
        // Every master page is turned on before each click, so each step checks that a settings
        // click clears them all.
        context.master_calibrate_pages.set();
        open.click_canvas (open.centre_of (*step.pressed));
        EXPECT_EQ (context.calibration_page, step.page);
        EXPECT_TRUE (context.master_calibrate_pages.none());
        EXPECT_EQ (synth_settings.getToggleState(), step.synth_on);
        EXPECT_EQ (effects_settings.getToggleState(), step.effects_on);
        // The calibration section is visible exactly when a page other than 0 is open.
        EXPECT_EQ (open.editor->root_editor.calibration_section->isVisible(), step.page != 0);
    }
}

// Each dice click must log exactly one randomisation line; holding Alt flips its calibration flag
// to true.
TEST (EditSection, TheDiceRandomiseThePagesSetAndAltAddsTheCalibration)
{
    Open_Edit_Section open;
    open.rig.values().edit_voice = Voice::Kick_A;

    struct Case
    {
        bool effects;
        juce::ModifierKeys mods;
        const char* line;
    };
    const auto left = juce::ModifierKeys::leftButtonModifier;
    const Case cases[] = {
        { false, left, "Randomizing parameter set: kick a synth params (Calibration parameters: false)" },
        { false, left | juce::ModifierKeys::altModifier, "Randomizing parameter set: kick a synth params (Calibration parameters: true)" },
        { true, left, "Randomizing parameter set: kick a effect params (Calibration parameters: false)" },
        { true, left | juce::ModifierKeys::altModifier, "Randomizing parameter set: kick a effect params (Calibration parameters: true)" },
    };

    for (const auto& c : cases)
    {
        // The other page's sliders stay where they are.
        const auto untouched = values_of_slot (open.rig.processor, 0, ! c.effects);
        // The capture is made anew for each case, so it holds only the lines from this click.
        LogCapture log;
        auto& page = c.effects ? open.effects_page() : open.synth_page();
        open.click_canvas (open.centre_of (*page.random_button), c.mods);
        EXPECT_EQ (log.starting_with ("Randomizing parameter set: "), std::vector<std::string> { c.line });
        // Slot 0 of the other page is read across all voices, so randomising one page must leave
        // every voice's value on the other page unchanged.
        EXPECT_EQ (values_of_slot (open.rig.processor, 0, ! c.effects), untouched) << c.line;
    }
}

TEST (EditSection, EachPageButtonNamesItsTooltipUnderThePointer)
{
    Open_Edit_Section open;

    const std::pair<gui::Icon_Button*, gui::Tooltip_Id> buttons[] {
        { open.synth_page().settings_button, gui::Tooltip_Id::Voice_Calibration },
        { open.synth_page().random_button, gui::Tooltip_Id::Randomize_Voice },
        { open.effects_page().settings_button, gui::Tooltip_Id::Effects_Calibration },
        { open.effects_page().random_button, gui::Tooltip_Id::Randomize_Voice },
    };
    // Each button is checked with its own hover, because the move to the far point in between ends
    // the hover on the previous button.
    for (auto [button, id] : buttons)
    {
        // Away from every button first, so each move is a new hover.
        for (auto point : { juce::Point<float> { 600.0f, 400.0f }, open.centre_of (*button) })
            pointer::move (open.editor->root_editor, point);
        EXPECT_EQ (open.context().current_tooltip, id) << gui::tooltip_text (id);
    }
}

// Switches the mix mode on and then off; in both modes the section and its first three children
// must keep the same bounds and stay visible.
TEST (EditSection, StaysInPlaceWhenTheMixerViewReplacesThePads)
{
    Open_Edit_Section open;
    auto& section = open.section();
    const std::array<juce::Rectangle<int>, 3> pages { { { 10, 0, 412, 366 }, { 424, 0, 412, 366 }, { 838, 0, 414, 366 } } };

    for (const bool mix_mode : { true, false })
    {
        open.context().mix_mode.set (mix_mode);
        EXPECT_EQ (section.getBounds(), juce::Rectangle<int> (0, 722, 1252, 376));
        EXPECT_TRUE (section.isVisible());
        for (int i = 0; i < 3; ++i)
        {
            // The child index must follow the order of the expected rectangles, from left to
            // right.
            EXPECT_EQ (section.getChildComponent (i)->getBounds(), pages[(size_t) i]) << i;
            EXPECT_TRUE (section.getChildComponent (i)->isVisible()) << i;
        }
    }
}
} // namespace edit_section_interaction_test
} // namespace vamba::test
