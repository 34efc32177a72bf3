/*
 * Checks how the top bar's MIDI and exit-solo buttons look and how the MIDI button's tooltip
 * behaves. Each button is drawn on its own in a forced button state. The snapshot is compared
 * pixel by pixel with the expected SVG, drawn into an image of the same box at the opacity the
 * button should use.
 */
#include <gtest/gtest.h>

#include "gui/controls/tooltip.h"
#include "gui/look/svg_drawable.h"
#include "tests/gui/sections/top_bar/top_bar_rig.h"

namespace vamba::test
{
namespace top_bar_buttons_test
{
    /** The button drawn on its own, at scale 1, in its current toggle and hover state. */
    juce::Image picture_of (juce::Button& button, juce::Button::ButtonState state)
    {
        // Setting the state directly gives the hover or pressed look without moving the pointer.
        button.setState (state);
        return button.createComponentSnapshot (button.getLocalBounds(), false, 1.0f);
    }

    /** An icon file drawn into the button's box as the button should draw it. */
    juce::Image icon_picture (const char* file, juce::Rectangle<int> box, float opacity)
    {
        // The image is cleared to transparent, so only the icon's pixels differ from empty and the
        // comparison with the button's snapshot is exact.
        juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics g (image);
        gui::load_svg (file)->drawWithin (g, box.withZeroOrigin().toFloat(), juce::RectanglePlacement::centred, opacity);
        return image;
    }

    bool same_pixels (const juce::Image& a, const juce::Image& b)
    {
        // Images of different sizes never match, and pixels are compared exactly, with no
        // tolerance.
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    // Two blank pictures would count as the same, so the tests also check that the button drew
    // something at all.
    bool draws_anything (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return true;
        return false;
    }

TEST (MidiButton, DrawsItsIconForTheModeAndTheHover)
{
    struct Case
    {
        bool midi_mode;
        juce::Button::ButtonState state;
        const char* icon;
        float opacity;
    };
    // In the off mode the resting icon is drawn at 0.6 and hover or press at full opacity. In MIDI
    // mode the On icon is at full opacity whatever the hover.
    const Case cases[] {
        { false, juce::Button::buttonNormal, "Vamba_Icon_Midi_Off.svg", 0.6f },
        { false, juce::Button::buttonOver, "Vamba_Icon_Midi_Off.svg", 1.0f },
        { false, juce::Button::buttonDown, "Vamba_Icon_Midi_Off.svg", 1.0f },
        { true, juce::Button::buttonNormal, "Vamba_Icon_Midi_On.svg", 1.0f },
        { true, juce::Button::buttonOver, "Vamba_Icon_Midi_On.svg", 1.0f },
    };

    Open_Top_Bar open;
    auto& button = open.bar().midi_button;
    for (const auto& c : cases)
    {
        open.context().midi_mode = c.midi_mode;
        const auto drawn = picture_of (button, c.state);
        EXPECT_TRUE (draws_anything (drawn));
        EXPECT_TRUE (same_pixels (drawn, icon_picture (c.icon, button.getLocalBounds(), c.opacity)))
            << c.icon << " at " << c.opacity << ", state " << (int) c.state;
    }
}

TEST (MidiButton, HoveringShowsItsTooltipAndLeavingHidesIt)
{
    Open_Top_Bar open;
    auto& tooltip = *open.context().tooltip;

    open.hover (open.bar().midi_button);
    EXPECT_TRUE (tooltip.isVisible());
    EXPECT_EQ (tooltip.get_text(), "Click for MIDI notes overview");

    // Moving the pointer to an empty spot of the bar leaves the button, which must hide the
    // tooltip.
    open.move_pointer (Open_Top_Bar::empty_spot_of_bar);
    EXPECT_FALSE (tooltip.isVisible());
}

TEST (ExitSoloButton, DrawsTheSamePictureHoveredPressedOrNeither)
{
    Open_Top_Bar open;
    auto& button = open.bar().exit_solo_button;
    const auto normal = picture_of (button, juce::Button::buttonNormal);
    // The normal picture is the reference: the hovered and pressed snapshots must match it
    // exactly.
    EXPECT_TRUE (draws_anything (normal));
    EXPECT_TRUE (same_pixels (normal, picture_of (button, juce::Button::buttonOver)));
    EXPECT_TRUE (same_pixels (normal, picture_of (button, juce::Button::buttonDown)));
}
} // namespace top_bar_buttons_test
} // namespace vamba::test
