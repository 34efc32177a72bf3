/*
 * Checks the look-and-feel that draws the preset list's scrollbar. It paints a vertical bar into a
 * transparent image, then samples pixels on the track, on the thumb, and just outside the thumb's
 * inset and rounded corners. The thumb's hover colour is checked separately.
 */
#include "gui/presets/preset_viewport_lnf.h"
#include "testing/gui_probe.h"

#include <gtest/gtest.h>

namespace preset_viewport_lnf_test
{
using vamba::gui::presets::PresetViewportLNF;

struct ScrollbarLook : ::testing::Test
{
    // Keeps JUCE's GUI side initialised for each test's lifetime, so a ScrollBar can be built and
    // drawn.
    juce::ScopedJuceInitialiser_GUI messageManager;
};

/** A 12-unit bar, 200 tall, its thumb from 50 to 110, drawn by the look into an image. */
juce::Image drawBar (bool mouseOver)
{
    PresetViewportLNF lnf;
    juce::ScrollBar bar { true };
    bar.setBounds (0, 0, 12, 200);
    // The image is cleared to transparent, so any pixel the look leaves unpainted reads alpha 0.
    juce::Image image (juce::Image::ARGB, 12, 200, true);
    juce::Graphics g (image);
    // The bar is vertical, with its thumb starting at 50 and 60 units long, and the mouse is not
    // pressed.
    lnf.drawScrollbar (g, bar, 0, 0, 12, 200, true, 50, 60, mouseOver, false);
    return image;
}

struct PixelCase
{
    int x, y;
    juce::uint32 colour;
    const char* what;
};

// Corner radius 0.5 x (12 - 2) = 5; the thumb is 10 wide, inset by 1: x 1..11, y 51..109.
constexpr PixelCase pixels[] = {
    { 6, 20, PresetViewportLNF::trackColour, "the track above the thumb" },
    { 0, 100, PresetViewportLNF::trackColour, "the track beside the thumb" },
    { 6, 80, PresetViewportLNF::thumbColour, "the middle of the thumb" },
    { 1, 80, PresetViewportLNF::thumbColour, "the thumb's first column" },
    { 6, 52, PresetViewportLNF::thumbColour, "the thumb's rounded top, one unit in" },
    { 6, 49, PresetViewportLNF::trackColour, "just above the thumb's inset" },
    { 1, 52, PresetViewportLNF::trackColour, "beside the rounded top: the thumb's corners are round" },
    { 6, 110, PresetViewportLNF::trackColour, "just below the thumb" },
};

TEST_F (ScrollbarLook, DrawsARoundedTrackAndAnInsetThumb)
{
    const auto image = drawBar (false);
    for (auto [x, y, colour, what] : pixels)
        EXPECT_EQ (image.getPixelAt (x, y), juce::Colour (colour)) << what;
}

TEST_F (ScrollbarLook, TheTracksCornersAreRoundedByFiveUnits)
{
    const auto image = drawBar (false);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "outside the radius-5 corner";
    EXPECT_EQ (image.getPixelAt (6, 1), juce::Colour (PresetViewportLNF::trackColour)) << "the top edge's middle";
}

TEST_F (ScrollbarLook, TheThumbBrightensUnderTheMouse)
{
    // Only the mouse-over flag differs from the bar drawn in the other tests.
    EXPECT_EQ (drawBar (true).getPixelAt (6, 80), juce::Colour (PresetViewportLNF::thumbHoverColour));
}
} // namespace preset_viewport_lnf_test
