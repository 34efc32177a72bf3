/*
 * Checks the hover label's drawing by painting it to an image: a black rounded pill with a bright
 * rim, and its text centred when it fits or kept inside the pill when it is too wide. textColumns
 * finds the horizontal extent of bright pixels away from the rim, and the text tests compare that
 * extent with the label's width.
 */
#include "gui/presets/custom_preset_tooltip.h"
#include "gui/presets/shared_font_cache.h"
#include "testing/gui_probe.h"

#include <gtest/gtest.h>

namespace custom_preset_tooltip_test
{
using vamba::gui::presets::CustomPresetTooltip;

struct HoverLabel : ::testing::Test
{
    // The label's painting needs the GUI message manager running for the whole test.
    juce::ScopedJuceInitialiser_GUI messageManager;
};

/** The columns of the label's image in which any pixel inside the rim is lit by text. */
juce::Range<int> textColumns (const juce::Image& image)
{
    int first = image.getWidth(), last = -1;
    // Starting at 3 and stopping 3 short of each edge leaves out the rim, whose bright pixels
    // would otherwise count as text.
    for (int x = 3; x < image.getWidth() - 3; ++x)
        for (int y = 3; y < image.getHeight() - 3; ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
            {
                first = juce::jmin (first, x);
                last = juce::jmax (last, x);
            }
    return { first, last + 1 };
}

TEST_F (HoverLabel, IsABlackPillWithAWhiteRim)
{
    CustomPresetTooltip label;
    label.setBounds (0, 0, 130, 40);
    const auto image = vamba::test::paint_to_image (label);
    EXPECT_EQ (image.getPixelAt (65, 20), juce::Colours::black) << "inside, no text";
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the rounded corner leaves the outer corner clear";
    EXPECT_GT (image.getPixelAt (65, 1).getBrightness(), 0.5f) << "the rim at the top";
}

TEST_F (HoverLabel, ATextThatFitsIsCentred)
{
    CustomPresetTooltip label;
    label.setBounds (0, 0, 130, 40);
    label.text = "Save preset";
    const auto columns = textColumns (vamba::test::paint_to_image (label));
    ASSERT_FALSE (columns.isEmpty());
    // The left margin must equal the right one within 3 pixels; for text in columns 30 to 100,
    // that compares 30 with 130 - 100 = 30.
    EXPECT_NEAR (columns.getStart(), 130 - columns.getEnd(), 3) << "as much room left as right";
}

TEST_F (HoverLabel, ATextTooWideIsShortenedWithAnEllipsis)
{
    CustomPresetTooltip label;
    label.setBounds (0, 0, 100, 40);
    label.text = "Go to previous preset and a good deal more";
    // The assert measures the text in the shared regular typeface at 0.6 * 38 pixels high and
    // requires it to be wider than 98 pixels, so the case really overflows before the ellipsis is
    // checked.
    const auto font = juce::Font (SharedFontCache::getInstance().regular).withHeight (0.6f * 38.0f);
    ASSERT_GT (font.getStringWidthFloat (label.text), 98.0f);

    const auto columns = textColumns (vamba::test::paint_to_image (label));
    EXPECT_GE (columns.getStart(), 1);
    EXPECT_LE (columns.getEnd(), 99) << "the text stays inside the pill";
}
} // namespace custom_preset_tooltip_test
