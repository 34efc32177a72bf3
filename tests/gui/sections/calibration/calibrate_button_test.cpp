/*
 * Tests Calibrate_Button, which draws one of three stacked frames of its image according to its
 * pressed and toggle state. The tests also check that it shows its tooltip only while no
 * calibration page is open. The test image fills each frame with a known solid colour, so the
 * centre pixel of a snapshot tells which frame was drawn.
 */
#include <gtest/gtest.h>

#include "gui/controls/tooltip.h"
#include "gui/sections/calibration/calibrate_button.h"
#include "tests/gui/sections/calibration/calibration_rig.h"

namespace vamba::test
{
namespace calibrate_button_test
{
    /** Three frames of one colour each, stacked: normal, pressed, on. */
    const juce::Colour frame_colours[] = { juce::Colour (0xFF102030u), juce::Colour (0xFF405060u), juce::Colour (0xFF708090u) };

    juce::Image three_frames()
    {
        // 40 wide with three 20-high frames stacked vertically, so frame f covers rows f * 20 to f
        // * 20 + 19; the last argument clears it to transparent first.
        juce::Image image { juce::Image::ARGB, 40, 3 * 20, true };
        juce::Graphics g { image };
        for (int f = 0; f < 3; ++f)
        {
            g.setColour (frame_colours[f]);
            g.fillRect (0, f * 20, 40, 20);
        }
        return image;
    }

    juce::Colour centre_colour (juce::Component& button)
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds(), false, 1.0f);
        // The snapshot is taken at scale 1, and the centre pixel lies well away from the button's
        // edges.
        return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
    }

    juce::MouseEvent move_event (juce::Component& target) { return pointer::event_on (target, juce::Point<float> {}, {}, 0); }

TEST (CalibrateButton, DrawsTheFrameOfItsState)
{
    struct Case
    {
        bool down;
        bool on;
        int frame;
    };
    // Pressed wins over toggled: down with on still gives frame 1, and frame 2 appears only when
    // on and not down.
    constexpr Case cases[] = { { false, false, 0 }, { true, false, 1 }, { true, true, 1 }, { false, true, 2 } };

    Calibration_Rig page;
    auto image = three_frames();
    gui::Calibrate_Button button { page.context() };
    button.image = &image;
    button.setBounds (0, 0, 80, 40);

    for (const auto [down, on, frame] : cases)
    {
        // The static choice is checked as well as the pixels, so a drawing fault and a choice
        // fault fail separately.
        EXPECT_EQ (gui::Calibrate_Button::frame_for (down, on), frame);
        button.setToggleState (on, juce::dontSendNotification);
        button.setState (down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        EXPECT_EQ (centre_colour (button), frame_colours[frame]) << down << on;
    }

    // Without an image nothing is drawn.
    button.image = nullptr;
    // A zero alpha means the snapshot stayed fully transparent.
    EXPECT_EQ (centre_colour (button).getAlpha(), 0);
}

TEST (CalibrateButton, ShowsItsTooltipOnlyWhileNoPageIsOpen)
{
    Calibration_Rig page;
    auto& context = page.context();
    gui::Calibrate_Button button { context };
    button.tooltip_id = gui::Tooltip_Id::Voice_Calibration;
    page.editor->root_editor.addAndMakeVisible (button);
    // Tooltips are shown only while this setting is on, so it is switched on before any mouse
    // move.
    context.show_tooltips->set (true);
    ASSERT_NE (context.tooltip, nullptr);

    button.mouseMove (move_event (button));
    EXPECT_TRUE (context.tooltip->isVisible());
    EXPECT_EQ (context.tooltip->get_text(), "Open voice calibration menu");

    button.mouseExit (move_event (button));
    EXPECT_FALSE (context.tooltip->isVisible());
    EXPECT_EQ (context.current_tooltip, gui::Tooltip_Id::None);

    // With a master page open, the same move must leave the tooltip hidden and current_tooltip at
    // None.
    page.open_master_page (gui::Master_Calibrate::Human);
    button.mouseMove (move_event (button));
    EXPECT_FALSE (context.tooltip->isVisible());
    EXPECT_EQ (context.current_tooltip, gui::Tooltip_Id::None);
    // The button lives on the stack, so it is taken off the editor before it goes out of scope.
    page.editor->root_editor.removeChildComponent (&button);
}
} // namespace calibrate_button_test
} // namespace vamba::test
