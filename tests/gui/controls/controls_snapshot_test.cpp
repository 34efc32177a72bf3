#include "gui/controls/letter_button.h"
#include "gui/controls/rotary_slider.h"
#include "gui/controls/vertical_slider.h"
#include "gui/look/image_cache.h"
#include "gui/look/palette.h"
#include "tests/gui/controls/controls_rig.h"
#include "tests/gui/editor/snapshots.h"

#include <gtest/gtest.h>

namespace controls_snapshot_test
{
using vamba::Voice;
using namespace vamba::gui;

/** One row of controls in a voice's colour on the editor's dark ground: a fader at rest, the same
    fader hovered (value text), a tuning fader with its switch at rest and hovered (a note, since
    every voice snaps to semitones here), a bipolar pan knob at rest and hovered, and a lit and an
    unlit letter box. */
struct Control_Row : juce::Component
{
    Control_Row (Context& context, Voice voice, vamba::test::Controls_Editor& rig)
    {
        const auto colour = constants::voice_colour (static_cast<size_t> (voice));
        rig.values().edit_voice.set (voice);

        auto* faders = context.arena.allocate_n<Vertical_Slider> (4, context).data();
        const char* fader_ids[] { "kick_a_cutoff", "kick_a_cutoff", "kick_a_frequency", "kick_a_frequency" };
        for (int i = 0; i < 4; ++i)
        {
            auto& fader = faders[i];
            fader.colour = colour;
            fader.connect_parameter (&rig.parameter (fader_ids[i]));
            fader.set_name (&rig.parameter (fader_ids[i]), rig.voice (Voice::Kick_A).getName());
            addAndMakeVisible (fader);
            fader.setBounds (10 + 70 * i, 10, 62, 275);
        }
        faders[1].hovered = true;
        faders[3].hovered = true;

        for (int i = 0; i < 2; ++i)
        {
            auto* knob = context.arena.allocate<Rotary_Slider> (context, "Vamba_Icon_Pan.svg");
            knob->bipolar = true;
            knob->label = "pan";
            knob->connect_parameter (&rig.parameter ("kick_a_mixer_pan"));
            knob->hovered = i == 1;
            addAndMakeVisible (knob);
            knob->setBounds (300 + 120 * i, 10, 112, 112);
        }

        for (int i = 0; i < 2; ++i)
        {
            auto* letter = context.arena.allocate<Letter_Button> (context, i == 0 ? "S" : "M");
            letter->colour = colour;
            letter->connect_parameter (&rig.parameter<chowdsp::BoolParameter> (i == 0 ? "kick_a_mixer_solo" : "kick_a_mixer_mute"));
            addAndMakeVisible (letter);
            letter->setBounds (310 + 42 * i, 150, 32, 32);
        }
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF1B1B1Bu)); }
};

using Controls_Snapshot = vamba::test::Controls_Editor;

TEST_F (Controls_Snapshot, EachKindOfControlInTwoVoiceColours)
{
    parameter ("kick_a_cutoff").setValueNotifyingHost (0.62f);
    parameter ("kick_a_frequency").setValueNotifyingHost (0.3f);
    parameter ("kick_a_mixer_pan").setValueNotifyingHost (0.7f);
    parameter<chowdsp::BoolParameter> ("kick_a_mixer_solo").setValueNotifyingHost (1.0f);
    values().voice_pitch_states.set ((1u << vamba::num_voices) - 1u);

    // The fader and knob images decode on the waveform thread; the blink lit, so the soloed
    // letter box shows filled.
    ASSERT_TRUE (vamba::test::settle (context()));
    ASSERT_TRUE (context().blink_on);

    for (auto [voice, name] : { std::pair { Voice::Kick_A, "controls_kick_a" }, std::pair { Voice::Ride, "controls_ride" } })
    {
        Control_Row row { context(), voice, *this };
        row.setBounds (0, 0, 550, 300);
        EXPECT_TRUE (vamba::test::matches_reference (vamba::test::picture_of (row), name));
    }
}
} // namespace controls_snapshot_test
