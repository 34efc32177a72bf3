/*
 * Checks the confirm/cancel panel alone, outside any browser: where its buttons and text field sit
 * and whether each is visible, the text field's limit and empty text, the order of the cancel
 * action and hiding, and what it paints. Each test builds a fresh Panel fixture, which starts the
 * GUI message manager before the panel exists and gives the panel its 808 x 954 bounds. The pixel
 * tests paint the panel or a button to an image with paint_to_image, then compare chosen pixels or
 * the strongest pixel of a region.
 */
#include "gui/look/palette.h"
#include "gui/presets/confirm_cancel_panel.h"
#include "testing/gui_probe.h"
#include "testing/message_loop.h"

#include <gtest/gtest.h>

namespace confirm_cancel_panel_test
{
using vamba::gui::presets::ConfirmCancelButton;
using vamba::gui::presets::ConfirmCancelPanel;

/** The panel as the browser window places it: over the preset list, 808 x 954. */
struct Panel : ::testing::Test
{
    // The expected child rectangles below are local to the panel, so the 220, 60 origin never
    // appears in them; only the 808 x 954 size shapes the layout.
    Panel() { panel.setBounds (220, 60, 808, 954); }

    // Declared before the panel, so the message manager is built first and destroyed last; members
    // are destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI messageManager;
    ConfirmCancelPanel panel;
};

// One row of the placement table: the child to check, its expected bounds and visibility, and a
// label streamed into failure messages.
struct PlaceCase
{
    juce::Component* child;
    juce::Rectangle<int> bounds;
    bool visible;
    const char* what;
};

TEST_F (Panel, PlacesItsChildrenFromTheOrigin)
{
    const PlaceCase places[] = {
        { &panel.cancelButton, { 312, 118, 80, 36 }, true, "cancel" },
        { &panel.confirmButton, { 412, 118, 88, 36 }, true, "confirm" },
        { &panel.textField, { 302, 80, 200, 36 }, false, "text field" },
    };
    // Each row is copied, but child is a pointer, so the checks read the live component.
    for (auto [child, bounds, visible, what] : places)
    {
        EXPECT_EQ (child->getBounds(), bounds) << what;
        EXPECT_EQ (child->isVisible(), visible) << what;
    }
    EXPECT_EQ (panel.cancelButton.getName(), "cancel");
    EXPECT_EQ (panel.confirmButton.getName(), "confirm");
    // onClick is a std::function, so testing it as false checks that no callback is set when the
    // panel is built.
    EXPECT_FALSE (panel.confirmButton.onClick) << "no action until a request gives one";
}

TEST_F (Panel, TheTextFieldTakesThirtyThreeCharactersAndSaysTypeHere)
{
    EXPECT_EQ (panel.textField.getTextToShowWhenEmpty(), "Type here");
    EXPECT_FALSE (panel.textField.isMultiLine());

    // Filling exactly to the limit first puts the next insert on the boundary: 33 characters are
    // accepted, the 34th is dropped.
    panel.textField.insertTextAtCaret (juce::String::repeatedString ("a", 33));
    EXPECT_EQ (panel.textField.getTotalNumChars(), 33);
    panel.textField.insertTextAtCaret ("b");
    EXPECT_EQ (panel.textField.getText(), juce::String::repeatedString ("a", 33)) << "a 34th character has no effect";
}

TEST_F (Panel, CancelRunsItsActionThenHidesThePanel)
{
    panel.setVisible (true);
    bool visibleDuringAction = false;
    int runs = 0;
    panel.onCancel = [&] {
        ++runs;
        visibleDuringAction = panel.isVisible();
    };
    // In JUCE, triggerClick posts the click, so the action runs only once the message loop is
    // pumped; run_messages_until pumps it until the first run.
    panel.cancelButton.triggerClick();
    ASSERT_TRUE (vamba::test::run_messages_until ([&] { return runs > 0; }));
    EXPECT_EQ (runs, 1);
    // Seeing the panel still visible inside the action proves the action runs before the panel
    // hides.
    EXPECT_TRUE (visibleDuringAction);
    EXPECT_FALSE (panel.isVisible());
}

struct PixelCase
{
    int x, y;
    juce::uint32 colour;
    const char* what;
};

// Veil black at alpha 0xA6 over everything; the box (4, 4, 776, 196) in 0xFF242424.
constexpr PixelCase panelPixels[] = {
    { 10, 10, 0xFF242424u, "inside the box" },
    { 779, 199, 0xFF242424u, "the box's last pixel" },
    { 790, 100, 0xA6000000u, "right of the box" },
    { 400, 500, 0xA6000000u, "below the box" },
    { 1, 1, 0xA6000000u, "the box's margin" },
};

TEST_F (Panel, PaintsAVeilAndADarkBox)
{
    const auto image = vamba::test::paint_to_image (panel);
    // The box (4, 4, 776, 196) ends at x 4 + 776 - 1 = 779 and y 4 + 196 - 1 = 199, so (779, 199)
    // is its last pixel and (790, 100) lies outside it.
    for (auto [x, y, colour, what] : panelPixels)
        EXPECT_EQ (image.getPixelAt (x, y), juce::Colour (colour)) << what;
}

TEST_F (Panel, TheTitleAndMessageAreCentredWhiteLines)
{
    panel.title = "Delete preset Tight";
    panel.message = "are you sure you want to delete this preset?";
    const auto image = vamba::test::paint_to_image (panel);

    // Title line centred at y 52.5, message line at y 90, both around the box's middle x 416.
    auto litIn = [&image] (int top, int bottom) {
        // first starts past the last column and last at -1, so a band with no bright pixel gives
        // Range (width, width); Range raises an end below its start, so the result is empty.
        int first = image.getWidth(), last = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.8f)
                {
                    first = juce::jmin (first, x);
                    last = juce::jmax (last, x);
                }
        // last + 1 makes the end exclusive, so the range covers the columns first to last.
        return juce::Range<int> (first, last + 1);
    };
    // The bands 40 to 66 and 78 to 102 bracket the title line around y 52.5 and the message line
    // around y 90.
    const auto title = litIn (40, 66);
    const auto message = litIn (78, 102);
    ASSERT_FALSE (title.isEmpty());
    ASSERT_FALSE (message.isEmpty());
    // The integer midpoint of the lit columns must lie within 4 of 416; for example, lit columns
    // 300 to 532 give (300 + 532) / 2 = 416.
    EXPECT_NEAR ((title.getStart() + title.getEnd()) / 2, 416, 4);
    EXPECT_NEAR ((message.getStart() + message.getEnd()) / 2, 416, 4);
}

/** The button's most opaque pixel left of its text (the arrow's area) and in its middle (text). */
struct ButtonLook
{
    juce::Colour arrow, text;
};

ButtonLook look (ConfirmCancelButton& button, bool hovered)
{
    // Setting the state directly tests the hover look without a window or a pointer.
    button.setState (hovered ? juce::Button::buttonOver : juce::Button::buttonNormal);
    const auto image = vamba::test::paint_to_image (button);
    // The arrow sample is the leftmost 8 columns. The text sample skips 20 columns at each side,
    // so an 88-wide confirm button gives columns 20 to 67.
    return { vamba::test::strongest_pixel (image.getClippedImage ({ 0, 0, 8, button.getHeight() })),
             vamba::test::strongest_pixel (image.getClippedImage ({ 20, 0, button.getWidth() - 40, button.getHeight() })) };
}

TEST_F (Panel, AHoveredButtonTurnsGreenAndShowsItsArrow)
{
    auto& button = panel.confirmButton;
    const auto normal = look (button, false);
    EXPECT_EQ (normal.text, juce::Colours::white);
    EXPECT_EQ (normal.arrow.getAlpha(), 0) << "no arrow at rest";

    const auto hovered = look (button, true);
    EXPECT_EQ (hovered.text, vamba::gui::colours::presetsConfirmCancelGreen);
    // The 8-unit arrow is thin: its strongest pixel is soft-edged, so only its hue is compared.
    EXPECT_GT (hovered.arrow.getAlpha(), 0x80);
    EXPECT_NEAR (hovered.arrow.getRed(), 0x65, 3);
    EXPECT_NEAR (hovered.arrow.getGreen(), 0xFF, 3);
    EXPECT_NEAR (hovered.arrow.getBlue(), 0x82, 3);

    // Going back to buttonNormal must clear the arrow, so the hover look does not stay behind.
    EXPECT_EQ (look (button, false).arrow.getAlpha(), 0) << "leaving hides the arrow again";
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}
} // namespace confirm_cancel_panel_test
