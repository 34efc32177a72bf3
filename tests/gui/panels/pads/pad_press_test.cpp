/*
 * Tests what a press on a pad in the editor canvas does. A press on a pad's body stores velocity
 * 64 in that voice's trigger and makes it the edit voice, logging the change once. The next
 * processed block sounds only that voice and puts the pending velocity back to -1. A press at the
 * icon point {104.5, 45} selects an unselected pad without playing it. On the selected pad the
 * same point rolls the dice, and with Alt held it also randomises calibration. Each test opens and
 * shows an editor on a prepared processor and closes it through close_editor.
 */
#include <optional>

#include <gtest/gtest.h>

#include "gui/panels/pads/pad_icon_button.h"
#include "tests/gui/panels/pads/pads_rig.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
// Checks both sides of a press: the store on the message thread, and its use by the audio thread
// in the next block.
TEST (Pads, APressStoresVelocity64SelectsTheVoiceOnceAndTheNextBlockSoundsIt)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    auto& voices = rig.processor.get_voices().voices;
    const auto snare = voice_index (Voice::Snare_A);
    LogCapture log;

    click_canvas (*editor, on_pad (Voice::Snare_A));

    // 64 is the velocity a canvas press gives; -1, as the check after the block shows, means
    // nothing is pending.
    EXPECT_EQ (voices[snare]->trigger->pendingVelocity.load(), 64);
    EXPECT_EQ (rig.values().edit_voice.get(), Voice::Snare_A);
    // Exactly one "New edit voice" line: the press announces the selection once, not once per
    // component that hears it.
    EXPECT_EQ (log.starting_with ("New edit voice: "), std::vector<std::string> { "New edit voice: Snare_A" });

    // Sound on both output channels, 0 and 1, must exceed a magnitude of 0.001.
    const auto block = process_block (rig.processor);
    EXPECT_GT (block.getMagnitude (0, 0, block.getNumSamples()), 0.001f);
    EXPECT_GT (block.getMagnitude (1, 0, block.getNumSamples()), 0.001f);
    // Only the snare's blockPeak may be above zero, so the press reached that voice and no other.
    for (size_t v = 0; v < num_voices; ++v)
        EXPECT_EQ (voices[v]->blockPeak.load() > 0.0f, v == snare) << v;
    // The block took the pending trigger and reset it, so one press sounds once.
    EXPECT_EQ (voices[snare]->trigger->pendingVelocity.load(), -1);
    close_editor (rig.processor, editor);
}

TEST (Pads, APressOnTheSelectedPadOnlyPlaysIt)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    // Clap is the edit voice before the click, so the press can only play it: velocity 64 and no
    // selection line in the log.
    rig.values().edit_voice = Voice::Clap;
    LogCapture log;

    click_canvas (*editor, on_pad (Voice::Clap));

    EXPECT_EQ (rig.processor.get_voices().voices[voice_index (Voice::Clap)]->trigger->pendingVelocity.load(), 64);
    EXPECT_TRUE (log.starting_with ("New edit voice: ").empty());
    close_editor (rig.processor, editor);
}

TEST (Pads, OnlyTheEditedVoicesPadShowsTheDice)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    auto& pads = pads_of (*editor);

    // For each pressed pad in turn, that pad must be the only one selected, and the only one
    // showing dice instead of the edit icon.
    for (auto pressed : { Voice::Snare_A, Voice::High_Hat_Closed_B, Voice::Crash })
    {
        click_canvas (*editor, on_pad (pressed));
        for (size_t v = 0; v < num_voices; ++v)
        {
            const auto& pad = pads.pads[v];
            const auto is_pressed = v == voice_index (pressed);
            EXPECT_EQ (pad.selected, is_pressed) << v;
            EXPECT_EQ (pad.dice_icon->isVisible(), is_pressed) << v;
            EXPECT_EQ (pad.edit_icon->isVisible(), ! is_pressed) << v;
            // The pressed pad must be lit; the others may be lit or dark.
            EXPECT_TRUE (pad.is_lit() || ! is_pressed) << v;
        }
    }
    close_editor (rig.processor, editor);
}

TEST (Pads, TheEditIconSelectsItsVoiceWithoutPlayingIt)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    LogCapture log;

    // The icon's dome: the middle of the button's top half.
    click_canvas (*editor, on_pad (Voice::Tom_High, { 104.5f, 45.0f }));

    // On a pad that is not selected, the icon point selects the voice but leaves its trigger at -1
    // and swaps the edit icon for the dice.
    EXPECT_EQ (rig.values().edit_voice.get(), Voice::Tom_High);
    EXPECT_EQ (rig.processor.get_voices().voices[voice_index (Voice::Tom_High)]->trigger->pendingVelocity.load(), -1);
    EXPECT_TRUE (pads_of (*editor).pad (Voice::Tom_High).dice_icon->isVisible());

    // Clicked again, now on the dice's place: the dice randomise, nothing is selected anew.
    click_canvas (*editor, on_pad (Voice::Tom_High, { 104.5f, 45.0f }));
    // The second click hit the dice, so the log still holds just the one selection line.
    EXPECT_EQ (log.starting_with ("New edit voice: "), std::vector<std::string> { "New edit voice: Tom_High" });
    close_editor (rig.processor, editor);
}

TEST (Pads, TheDiceRandomiseTheEditedVoiceAndWithAltItsCalibrationToo)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    // Snare_A is selected beforehand, so its icon point is the dice from the first click.
    rig.values().edit_voice = Voice::Snare_A;
    LogCapture log;

    const auto dice = on_pad (Voice::Snare_A, { 104.5f, 45.0f });
    click_canvas (*editor, dice);
    // The display reports Alt as held while the button goes down.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::altModifier;
    click_canvas (*editor, dice);
    // currentModifiers is static, so it is cleared here, or Alt would stay held for later clicks
    // and tests.
    juce::ModifierKeys::currentModifiers = {};

    // Both clicks randomise the set: the first without calibration parameters, the second, under
    // Alt, with them.
    EXPECT_EQ (log.starting_with ("Randomizing parameter set: "),
               (std::vector<std::string> { "Randomizing parameter set: snare a all params (Calibration parameters: false)",
                                           "Randomizing parameter set: snare a all params (Calibration parameters: true)" }));
    // Randomising does not trigger the voice.
    EXPECT_EQ (rig.processor.get_voices().voices[voice_index (Voice::Snare_A)]->trigger->pendingVelocity.load(), -1);
    close_editor (rig.processor, editor);
}

TEST (Pads, APressOutsideEveryHexagonPlaysNothing)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);

    // Corners of bounding boxes: the hexagon of the pad itself or of a neighbour decides.
    struct Case
    {
        Voice box;
        juce::Point<float> corner;
        std::optional<Voice> plays;
    };
    // Each case clicks one point of a pad's bounding box; plays is the voice expected to trigger,
    // or none.
    const Case cases[] {
        { Voice::Kick_A, { 2.0f, 2.0f }, std::nullopt },                 // above kick a's left point: the grid's bare corner
        { Voice::Kick_B, { 2.0f, 2.0f }, Voice::Kick_A },                // kick b's top-left corner lies in kick a's hexagon
        { Voice::Snare_B, { 208.0f, 182.0f }, Voice::Conga_Low },        // snare b's bottom-right corner lies in conga l's hexagon
        { Voice::Crash, { 208.0f, 182.0f }, std::nullopt },              // below crash's right point: the grid's bare corner
        { Voice::Tonal, { 2.0f, 182.0f }, std::nullopt },                // below tonal's left point
        { Voice::Tom_High, { 105.0f, 92.0f }, Voice::Tom_High },         // the middle is the pad's own
    };

    auto& voices = rig.processor.get_voices().voices;
    for (const auto& c : cases)
    {
        click_canvas (*editor, on_pad (c.box, c.corner));
        for (size_t v = 0; v < num_voices; ++v)
            EXPECT_EQ (voices[v]->trigger->pendingVelocity.exchange (-1), c.plays && v == voice_index (*c.plays) ? 64 : -1)
                << "box " << voice_index (c.box) << ", voice " << v;
    }
    close_editor (rig.processor, editor);
}
} // namespace vamba::test
