#include <optional>

#include <gtest/gtest.h>

#include "gui/sections/pads/pad_icon_button.h"
#include "tests/gui/sections/pads/pads_rig.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
namespace pad_press_test
{
    /** The middle of the top half of a pad's icon button: inside its dome. */
    constexpr juce::Point<float> icon_dome { 104.5f, 45.0f };

    int pending_velocity (Open_Pads& open, Voice voice)
    {
        return open.rig.processor.get_editor_link().pending_press (voice);
    }

TEST (Pads, APressStoresVelocity64SelectsTheVoiceOnceAndTheNextBlockSoundsIt)
{
    Open_Pads open;
    LogCapture log;

    click_canvas (*open.editor, on_pad (Voice::Snare_A));

    EXPECT_EQ (pending_velocity (open, Voice::Snare_A), 64);
    EXPECT_EQ (open.rig.values().edit_voice.get(), Voice::Snare_A);
    EXPECT_EQ (log.starting_with ("New edit voice: "), std::vector<std::string> { "New edit voice: Snare_A" });

    const auto block = process_block (open.rig.processor);
    EXPECT_GT (block.getMagnitude (0, 0, block.getNumSamples()), 0.001f);
    EXPECT_GT (block.getMagnitude (1, 0, block.getNumSamples()), 0.001f);
    for (size_t v = 0; v < num_voices; ++v)
        EXPECT_EQ (open.voices()[v]->blockPeak.load() > 0.0f, v == voice_index (Voice::Snare_A)) << v;
    EXPECT_EQ (pending_velocity (open, Voice::Snare_A), -1);
}

TEST (Pads, APressOnTheSelectedPadOnlyPlaysIt)
{
    Open_Pads open;
    open.rig.values().edit_voice = Voice::Clap;
    LogCapture log;

    click_canvas (*open.editor, on_pad (Voice::Clap));

    EXPECT_EQ (pending_velocity (open, Voice::Clap), 64);
    EXPECT_TRUE (log.starting_with ("New edit voice: ").empty());
}

TEST (Pads, OnlyTheEditedVoicesPadShowsTheDice)
{
    Open_Pads open;
    for (auto pressed : { Voice::Snare_A, Voice::High_Hat_Closed_B, Voice::Crash })
    {
        click_canvas (*open.editor, on_pad (pressed));
        for (size_t v = 0; v < num_voices; ++v)
        {
            const auto& pad = open.pads.pads[v];
            const auto is_pressed = v == voice_index (pressed);
            EXPECT_EQ (pad.selected, is_pressed) << v;
            EXPECT_EQ (pad.dice_icon->isVisible(), is_pressed) << v;
            EXPECT_EQ (pad.edit_icon->isVisible(), ! is_pressed) << v;
            EXPECT_TRUE (pad.is_lit() || ! is_pressed) << v;
        }
    }
}

TEST (Pads, TheEditIconSelectsItsVoiceWithoutPlayingIt)
{
    Open_Pads open;
    LogCapture log;

    click_canvas (*open.editor, on_pad (Voice::Tom_High, icon_dome));

    EXPECT_EQ (open.rig.values().edit_voice.get(), Voice::Tom_High);
    EXPECT_EQ (pending_velocity (open, Voice::Tom_High), -1);
    EXPECT_TRUE (open.pads.pad (Voice::Tom_High).dice_icon->isVisible());

    // Clicked again, now on the dice's place: the dice randomise, nothing is selected anew.
    click_canvas (*open.editor, on_pad (Voice::Tom_High, icon_dome));
    EXPECT_EQ (log.starting_with ("New edit voice: "), std::vector<std::string> { "New edit voice: Tom_High" });
}

TEST (Pads, TheDiceRandomiseTheEditedVoiceAndWithAltItsCalibrationToo)
{
    Open_Pads open;
    open.rig.values().edit_voice = Voice::Snare_A;
    LogCapture log;

    click_canvas (*open.editor, on_pad (Voice::Snare_A, icon_dome));
    // The display reports Alt as held while the button goes down.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::altModifier;
    click_canvas (*open.editor, on_pad (Voice::Snare_A, icon_dome));
    juce::ModifierKeys::currentModifiers = {};

    EXPECT_EQ (log.starting_with ("Randomizing parameter set: "),
               (std::vector<std::string> { "Randomizing parameter set: snare a all params (Calibration parameters: false)",
                                           "Randomizing parameter set: snare a all params (Calibration parameters: true)" }));
    EXPECT_EQ (pending_velocity (open, Voice::Snare_A), -1);
}

TEST (Pads, APressOutsideEveryHexagonPlaysNothing)
{
    // Corners of bounding boxes: the hexagon of the pad itself or of a neighbour decides.
    struct Case
    {
        Voice box;
        juce::Point<float> corner;
        std::optional<Voice> plays;
    };
    const Case cases[] {
        { Voice::Kick_A, { 2.0f, 2.0f }, std::nullopt },          // above kick a's left point: the grid's bare corner
        { Voice::Kick_B, { 2.0f, 2.0f }, Voice::Kick_A },         // kick b's top-left corner lies in kick a's hexagon
        { Voice::Snare_B, { 208.0f, 182.0f }, Voice::Conga_Low }, // snare b's bottom-right corner lies in conga l's hexagon
        { Voice::Crash, { 208.0f, 182.0f }, std::nullopt },       // below crash's right point: the grid's bare corner
        { Voice::Tonal, { 2.0f, 182.0f }, std::nullopt },         // below tonal's left point
        { Voice::Tom_High, { 105.0f, 92.0f }, Voice::Tom_High },  // the middle is the pad's own
    };

    Open_Pads open;
    for (const auto& c : cases)
    {
        click_canvas (*open.editor, on_pad (c.box, c.corner));
        for (size_t v = 0; v < num_voices; ++v)
            EXPECT_EQ (open.rig.processor.get_editor_link().take_press (static_cast<Voice> (v)), c.plays && v == voice_index (*c.plays) ? 64 : -1)
                << "box " << voice_index (c.box) << ", voice " << v;
    }
}
} // namespace pad_press_test
} // namespace vamba::test
