/*
 * Tests an icon button placed on a live editor's root. Hovering, leaving and moving between
 * buttons drive the context's shared tooltip and its current id, and the tooltip switch and an
 * open calibration page can hold the tooltip back. The fixture opens the editor before building
 * its two buttons, because each button takes the editor's context when it is constructed. It also
 * takes the buttons off the root before closing the editor. The drawing tests paint one button
 * into an image and read back its strongest pixel or a corner pixel, so they check alpha and grey
 * values rather than reference pictures.
 */
#include "gui/controls/icon_button.h"
#include "gui/controls/tooltip.h"
#include "gui/look/tooltips_map.h"
#include "testing/gui_probe.h"
#include "tests/gui/editor/editor_rig.h"

#include <gtest/gtest.h>

#include <system_error>

namespace icon_button_test
{
using vamba::gui::Icon_Button;
using vamba::gui::Tooltip_Id;
namespace pointer = vamba::test::pointer;

/** An editor opened on a prepared processor as a host opens it, with two icon buttons on its root
    editor as a section places them. */
struct Open_Editor : ::testing::Test, vamba::test::Prepared_Processor
{
    Open_Editor()
    {
        // Both buttons are plain members, not owned by the root; adding them only makes the root
        // draw and route events to them, which is why the destructor must detach them.
        for (auto* button : { &dice, &reset })
            root().addAndMakeVisible (button);
        dice.setBounds (1185, 21, 24, 24);
        reset.setBounds (1217, 21, 24, 24);
        dice.tooltip_id = Tooltip_Id::Randomize_All;
        reset.tooltip_id = Tooltip_Id::Reset_All;
    }

    // The buttons are destroyed only after this body runs, so each is removed from its parent
    // first; the root then refers to neither of them when the editor is closed.
    ~Open_Editor() override
    {
        dice.getParentComponent()->removeChildComponent (&dice);
        reset.getParentComponent()->removeChildComponent (&reset);
        vamba::test::close_editor (processor, editor);
    }

    // SetUp runs after the constructor, and tooltip() dereferences the pointer without a check, so
    // this assertion stops a test before any hover reaches a missing tooltip.
    void SetUp() override { ASSERT_NE (context().tooltip, nullptr) << "the context builds the editor's tooltip"; }

    vamba::gui::Vamba_Editor& root() { return editor->root_editor; }
    vamba::gui::Context& context() { return root().context; }
    vamba::gui::Tooltip& tooltip() { return *context().tooltip; }

    // The event lands on the centre of the component's local bounds, for example (12, 12) on a 24
    // x 24 button, carrying the given modifier keys.
    static juce::MouseEvent event_on (juce::Component& component, juce::ModifierKeys mods = {})
    {
        return pointer::event_on (component, component.getLocalBounds().getCentre().toFloat(), mods);
    }

    void move_over (juce::Component& component) { component.mouseMove (event_on (component)); }
    void leave (juce::Component& component) { component.mouseExit (event_on (component)); }

    // Declared before dice and reset on purpose: members are built in declaration order, and both
    // buttons call context(), which reads through this editor.
    std::unique_ptr<vamba::test::Editor> editor = vamba::test::open_editor (processor);
    Icon_Button dice { context(), "Vamba_Icon_Random.svg" };
    Icon_Button reset { context(), "Vamba_Icon_Reset.svg" };
};

/** The largest alpha of any pixel the button draws, and the colour of that pixel: the solid
    middle of its strokes, away from the anti-aliased edges. */
juce::Colour strongest_pixel (Icon_Button& button, bool hovered)
{
    // Setting the state directly gives the hover look without a pointer, and paint_to_image then
    // draws the button on its own.
    button.setState (hovered ? juce::Button::buttonOver : juce::Button::buttonNormal);
    return vamba::test::strongest_pixel (vamba::test::paint_to_image (button));
}

TEST_F (Open_Editor, HoveringShowsTheButtonsTooltipText)
{
    move_over (dice);
    EXPECT_TRUE (tooltip().isVisible());
    EXPECT_EQ (context().current_tooltip, Tooltip_Id::Randomize_All);
    EXPECT_EQ (tooltip().get_text(), "Use Alt+click to also randomize calibration");
}

TEST_F (Open_Editor, MovingWithinOneButtonChangesNothing)
{
    move_over (dice);
    tooltip().setVisible (false); // were the move to show it again, it would be visible after the next move
    move_over (dice);
    EXPECT_FALSE (tooltip().isVisible());
    EXPECT_EQ (context().current_tooltip, Tooltip_Id::Randomize_All);
}

TEST_F (Open_Editor, MovingFromOneButtonOntoAnotherSwapsTheText)
{
    move_over (dice);
    leave (dice);
    EXPECT_FALSE (tooltip().isVisible());
    EXPECT_EQ (context().current_tooltip, Tooltip_Id::None);

    move_over (reset);
    EXPECT_TRUE (tooltip().isVisible());
    EXPECT_EQ (tooltip().get_text(), "Reset all settings back to their default values");
}

TEST_F (Open_Editor, AButtonWithoutTooltipHidesAShownOne)
{
    // This button never gets a tooltip_id, so moving onto it has to clear the tooltip that dice
    // showed.
    Icon_Button plain { context(), "Vamba_Icon_Edit.svg" };
    root().addAndMakeVisible (plain);
    move_over (dice);
    move_over (plain);
    EXPECT_FALSE (tooltip().isVisible());
    EXPECT_EQ (context().current_tooltip, Tooltip_Id::None);
}

TEST_F (Open_Editor, NoTooltipWhileACalibrationPageIsOpen)
{
    move_over (dice);
    // Once the context holds a calibration page, a move onto another button both hides the tooltip
    // and resets the current id to None, instead of keeping the id.
    context().calibration_page = 3;
    move_over (reset);
    EXPECT_FALSE (tooltip().isVisible());
    EXPECT_EQ (context().current_tooltip, Tooltip_Id::None);
}

TEST_F (Open_Editor, WithTooltipsSwitchedOffTheTextFollowsButStaysHidden)
{
    // With tooltips off, a move still updates the current id and the text, so switching tooltips
    // back on needs only the next move to show the right text.
    context().show_tooltips->set (false);
    move_over (reset);
    EXPECT_FALSE (tooltip().isVisible());
    EXPECT_EQ (context().current_tooltip, Tooltip_Id::Reset_All);
    EXPECT_EQ (tooltip().get_text(), "Reset all settings back to their default values");

    context().show_tooltips->set (true);
    EXPECT_FALSE (tooltip().isVisible()) << "switching tooltips on shows nothing by itself";
    move_over (dice);
    EXPECT_TRUE (tooltip().isVisible());
}

TEST_F (Open_Editor, APressKeepsItsModifierKeysForTheClickAction)
{
    struct PressCase
    {
        juce::ModifierKeys mods;
        bool alt;
    };
    // Each case pairs a set of pressed modifiers with whether Alt should be recorded; the left
    // button must be recorded in both cases.
    const PressCase presses[] = {
        { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier), true },
        { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), false },
    };
    for (auto [mods, alt] : presses)
    {
        dice.mouseDown (event_on (dice, mods));
        EXPECT_EQ (dice.mouse_down_modifiers.isAltDown(), alt);
        EXPECT_TRUE (dice.mouse_down_modifiers.isLeftButtonDown());
    }
}

TEST_F (Open_Editor, AnIconIsDimmedUntilThePointerIsOverIt)
{
    dice.setBounds (0, 0, 96, 96);
    EXPECT_EQ (strongest_pixel (dice, false).getAlpha(), 0x99); // 0.6 of full strength
    EXPECT_EQ (strongest_pixel (dice, true).getAlpha(), 0xFF);

    // Without hover dimming, the button draws at full strength even at rest.
    dice.hover_dimming = false;
    EXPECT_EQ (strongest_pixel (dice, false).getAlpha(), 0xFF);
}

TEST_F (Open_Editor, AnIconFileThatIsNotAnSvgDrawingIsDrawnAsItsFallbackNumber)
{
    // The name is in the icon set but is not an SVG drawing, so icon stays null and the fallback
    // is drawn, dimmed the same way as a real icon.
    Icon_Button broken { context(), "Vamba_Fader_D.png" };
    EXPECT_EQ (broken.icon, nullptr);
    broken.setBounds (0, 0, 96, 96);

    struct LookCase
    {
        bool hovered;
        uint8_t alpha;
    };
    for (auto [hovered, alpha] : { LookCase { false, 0x99 }, LookCase { true, 0xFF } })
    {
        const auto pixel = strongest_pixel (broken, hovered);
        EXPECT_EQ (pixel.getAlpha(), alpha) << hovered;
        // 0xE5 grey; an image keeps its pixels premultiplied, so reading one back may be a step off
        for (auto channel : { pixel.getRed(), pixel.getGreen(), pixel.getBlue() })
            EXPECT_NEAR (channel, 0xE5, 1) << hovered;
    }
}

/** Whether any pixel in `area` of the image is the light text and icon grey. */
bool has_light_pixel (const juce::Image& image, juce::Rectangle<int> area)
{
    // The scan covers rows from the top up to the bottom edge, excluding the bottom edge. A pixel
    // counts only when it is fully opaque with red above 0xD0, so anti-aliased edges and the dark
    // ground (red near 0x1F) never count.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() == 0xFF && pixel.getRed() > 0xD0)
                return true;
    return false;
}

TEST_F (Open_Editor, TheTooltipShowsItsTextBesideTheInfoIcon)
{
    move_over (reset);
    const auto image = tooltip().createComponentSnapshot (tooltip().getLocalBounds());
    // The reads below reach x 519, so the width must be exactly 520 before any pixel is read.
    ASSERT_EQ (image.getWidth(), 520);

    // This point lies in the top margin, away from the icon and the text, where only the tooltip's
    // ground is drawn.
    const auto corner = image.getPixelAt (500, 2);
    EXPECT_NEAR (corner.getRed(), 0x1F, 1);
    EXPECT_TRUE (has_light_pixel (image, { 8, 10, 24, 40 })) << "the info icon";
    EXPECT_TRUE (has_light_pixel (image, { 40, 0, 480, 60 })) << "the text";
    EXPECT_FALSE (has_light_pixel (image, { 0, 0, 520, 8 })) << "a clear margin above";
}

TEST_F (Open_Editor, AnIconNameNotInTheSetThrowsNoSuchFile)
{
    try
    {
        // Constructing the button is what must throw; ADD_FAILURE is reached only if construction
        // returns normally.
        Icon_Button missing { context(), "Vamba_Icon_Missing.svg" };
        ADD_FAILURE() << "no exception";
    }
    catch (const std::system_error& e)
    {
        // Comparing the error code with an errc value goes through the generic category, so any
        // category equivalent to no_such_file_or_directory passes.
        EXPECT_EQ (e.code(), std::errc::no_such_file_or_directory);
    }
}

/** The alpha of the button's top-left corner pixel, where no icon stroke reaches. */
int corner_alpha (Icon_Button& button)
{
    // The point (2, 2) sits inside the button's bounds, in the corner, so it shows only the
    // background the button fills.
    return vamba::test::paint_to_image (button).getPixelAt (2, 2).getAlpha();
}

TEST_F (Open_Editor, ASwitchIsLitWhileOnAndDimWhileOff)
{
    dice.setBounds (0, 0, 96, 96);
    dice.setClickingTogglesState (true);

    dice.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (strongest_pixel (dice, false).getAlpha(), 0x99);
    EXPECT_EQ (corner_alpha (dice), 0);

    dice.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (strongest_pixel (dice, false).getAlpha(), 0xFF);
    // An on switch fills its ground at 0.2 strength: roundToInt (0.2 * 255) is 51, and that alpha
    // shows in the corner, which stays 0 while the switch is off.
    EXPECT_EQ (corner_alpha (dice), juce::roundToInt (0.2f * 255.0f));

    // A button whose clicks do not toggle it draws no state, whatever its toggle state says.
    dice.setClickingTogglesState (false);
    dice.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (strongest_pixel (dice, false).getAlpha(), 0x99);
    EXPECT_EQ (corner_alpha (dice), 0);
}
} // namespace icon_button_test
