/*
 * Checks how the edit section's sliders, labels, colours and mix controls rebind when the edited
 * voice or the pitch-snap bits change. The bindings are read from the context's parameter_bindings
 * map. Rebinding happens as soon as a value is written, with no message loop run in between. The
 * expected identifiers, labels and flags for each voice come from the voice_pages table.
 */
#include <vector>

#include <gtest/gtest.h>

#include "gui/controls/letter_button.h"
#include "gui/controls/rotary_slider.h"
#include "gui/controls/vertical_slider.h"
#include "gui/look/palette.h"
#include "gui/sections/mix_page/mix_edit_section.h"
#include "tests/gui/sections/edit/edit_rig.h"
#include "tests/gui/sections/edit/voice_pages_table.h"

namespace vamba::test
{
namespace edit_section_rebinding_test
{
    // A null binding becomes the text "(unbound)", so a missing binding fails a comparison with a
    // readable value instead of dereferencing null.
    std::string id_of (juce::RangedAudioParameter* parameter)
    {
        return parameter != nullptr ? parameter->paramID.toStdString() : std::string { "(unbound)" };
    }

    std::string_view voice_name (Voice voice)
    {
        return enum_name (voice);
    }

// For each table row, sets the voice and checks all five synthesis sliders, all five effects
// sliders and the five mix controls against it.
TEST (EditSection, EveryPageFollowsTheEditedVoiceThroughAllEighteen)
{
    Open_Edit_Section open;

    for (const auto& expected : voice_pages)
    {
        SCOPED_TRACE (voice_name (expected.voice));
        open.rig.values().edit_voice = expected.voice;
        const auto colour = gui::constants::voice_colours[static_cast<size_t> (expected.voice)];

        for (size_t i = 0; i < 5; ++i)
        {
            auto& slider = open.synth_page().sliders[i];
            EXPECT_EQ (id_of (open.bound_parameter (slider)), expected.synth_ids[i]) << "synthesis slider " << i;
            EXPECT_EQ (slider.label, expected.synth_labels[i]) << "synthesis slider " << i;
            // The flag characters are read as follows: 'b' makes a slider bipolar and not
            // inverted, 'i' makes it inverted and not bipolar, and any other character means
            // neither.
            EXPECT_EQ (slider.bipolar, expected.synth_flags[i] == 'b') << "synthesis slider " << i;
            EXPECT_EQ (slider.inverted, expected.synth_flags[i] == 'i') << "synthesis slider " << i;
            EXPECT_EQ (slider.colour, colour) << "synthesis slider " << i;
        }

        const auto& effects = effects_page_of (expected.chain);
        for (size_t i = 0; i < 5; ++i)
        {
            auto& slider = open.effects_page().sliders[i];
            const auto id = id_of (open.bound_parameter (slider));
            // Only the voice prefix of an effects identifier is checked, because the labels and
            // bipolar flags come from the chain's shared page.
            EXPECT_TRUE (id.starts_with (expected.id_prefix)) << "effects slider " << i << ": " << id;
            EXPECT_EQ (slider.label, effects.labels[i]) << "effects slider " << i;
            EXPECT_EQ (slider.bipolar, effects.bipolar[i]) << "effects slider " << i;
            EXPECT_FALSE (slider.inverted) << "effects slider " << i;
            EXPECT_EQ (slider.colour, colour) << "effects slider " << i;
        }
        // The fifth effects slider is the one slot whose full identifier is checked: it is the
        // first send level.
        EXPECT_EQ (id_of (open.bound_parameter (open.effects_page().sliders[4])), std::string (expected.id_prefix) + "mixer_sends_level_1");

        // The mix page: the voice's own mixer strip.
        auto& mix = *open.section().mix_page;
        const std::pair<juce::Component*, const char*> mix_controls[] {
            { mix.pan_knob, "mixer_pan" },
            { mix.level_knob, "mixer_gain" },
            { mix.duck_knob, "mixer_duck_gain" },
            { mix.solo_button, "mixer_solo" },
            { mix.mute_button, "mixer_mute" },
        };
        for (auto [control, id_tail] : mix_controls)
            EXPECT_EQ (id_of (open.bound_parameter (*control)), std::string (expected.id_prefix) + id_tail);
    }
}

TEST (EditSection, RebindsTheSynthesisThenTheEffectsThenTheMixPage)
{
    Open_Edit_Section open;
    open.rig.values().edit_voice = Voice::Kick_A;
    auto& mix = *open.section().mix_page;
    juce::Slider* const watched[] { &open.synth_page().sliders[0], &open.effects_page().sliders[0], mix.level_knob };

    // The clap's parameters stand apart from the kick's, so every watched control moves when it is rebound.
    const auto clap = open.rig.processor.get_editor_link().voice_parameters (Voice::Clap);
    juce::RangedAudioParameter* const clap_parameters[] { gui::synth_page_parameters (clap)[0], gui::effects_page_parameters (clap)[0], clap.mixer->gain.get() };
    const float values[] { 0.11f, 0.22f, 0.33f };
    for (size_t i = 0; i < std::size (clap_parameters); ++i)
        clap_parameters[i]->setValueNotifyingHost (values[i]);

    // Consecutive notifications from the same slider are collapsed, so a slider that reports twice
    // in a row is recorded once; for example, reports from synthesis, synthesis, effects give the
    // list synthesis, effects.
    struct Order : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider* slider) override
        {
            if (moved.empty() || moved.back() != slider)
                moved.push_back (slider);
        }
        std::vector<juce::Slider*> moved;
    } order;
    for (auto* slider : watched)
        slider->addListener (&order);
    // The listeners are removed straight after this write, so the rebinding must notify the
    // sliders during the write itself.
    open.rig.values().edit_voice = Voice::Clap;
    for (auto* slider : watched)
        slider->removeListener (&order);

    // The expected order is the synthesis slider, then the effects slider, then the mix level
    // knob.
    EXPECT_EQ (order.moved, (std::vector<juce::Slider*> { std::begin (watched), std::end (watched) }));
}

TEST (EditSection, OpensBoundToTheSavedEditedVoice)
{
    // The voice is written before the editor opens, and the editor is never put on the desktop, so
    // the bindings must already be set when the editor is built.
    Prepared_Processor rig;
    rig.values().edit_voice = Voice::Ride;
    auto editor = open_editor (rig.processor);
    auto& section = *dynamic_cast<gui::Edit_Section*> (child_named (editor->root_editor, "Edit_Section"));
    auto& bindings = editor->root_editor.context.parameter_bindings;

    EXPECT_EQ (id_of (bindings[&section.synth_page->sliders[0]]), "ride_repitch_repitch");
    EXPECT_EQ (id_of (bindings[&section.effects_page->sliders[4]]), "ride_mixer_sends_level_1");
    // Without an Open_Edit_Section to close the editor on destruction, the test closes it itself.
    close_editor (rig.processor, editor);
}

// Setting the Kick_A pitch-snap bit changes only the label, from "freq" to "pitch"; the slider
// stays bound to the same frequency parameter.
TEST (EditSection, AChangeOfThePitchSnapBitsRelabelsTheTuningSlider)
{
    Open_Edit_Section open;
    open.rig.values().edit_voice = Voice::Kick_A;
    auto& frequency = open.synth_page().sliders[0];
    ASSERT_EQ (frequency.label, "freq");

    open.rig.values().voice_pitch_states = 1u << static_cast<unsigned> (Voice::Kick_A);
    EXPECT_EQ (frequency.label, "pitch");
    EXPECT_EQ (id_of (open.bound_parameter (frequency)), "kick_a_frequency");

    open.rig.values().voice_pitch_states = 0u;
    EXPECT_EQ (frequency.label, "freq");
}

// Each click on the notes switch flips Block's bit, first setting it and then clearing it, and the
// label follows while the binding stays on block_freq.
TEST (EditSection, TheNotesSwitchOfAPitchFaderRelabelsItThroughTheRebinding)
{
    Open_Edit_Section open;
    open.rig.values().edit_voice = Voice::Block;
    auto& frequency = open.synth_page().sliders[0];
    ASSERT_TRUE (frequency.notes_switch.isVisible());

    const auto block_bit = 1u << static_cast<unsigned> (Voice::Block);
    const std::pair<uint32_t, std::string_view> clicks[] { { block_bit, "pitch" }, { 0u, "freq" } };
    for (auto [bits, label] : clicks)
    {
        open.click_canvas (open.centre_of (frequency.notes_switch));
        EXPECT_EQ (open.rig.values().voice_pitch_states.get(), bits);
        EXPECT_EQ (frequency.label, label);
        EXPECT_EQ (id_of (open.bound_parameter (frequency)), "block_freq");
    }
}

// When only the pitch-snap bits change, the slider rebinds to the parameter it already had, so the
// host sees no value change and no gesture from it.
TEST (EditSection, ASliderShowingTheSameParameterKeepsItsBinding)
{
    Open_Edit_Section open;
    open.rig.values().edit_voice = Voice::Tom_Low;
    auto& sustain = open.synth_page().sliders[1];
    auto* parameter = open.bound_parameter (sustain);

    struct Host : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override { ++gestures; }
        int changes = 0, gestures = 0;
    } host;
    parameter->addListener (&host);

    // Only the pitch-snap bits change: the same voice's sliders rebind to the same parameters.
    open.rig.values().voice_pitch_states = 1u << static_cast<unsigned> (Voice::Tom_Low);
    EXPECT_EQ (open.bound_parameter (sustain), parameter);
    EXPECT_EQ (host.changes, 0);
    EXPECT_EQ (host.gestures, 0);
    parameter->removeListener (&host);
}
} // namespace edit_section_rebinding_test
} // namespace vamba::test
