/*
 * Tests get_font_for_label, which picks a height for a label text from the width and height of an
 * area. When the text fits, the label keeps the area's height; otherwise the height drops in half
 * steps until the text fits. Widths are measured with the context's font, so the tests repeat the
 * search's own fit check.
 */
#include "gui/controls/label_font.h"
#include "tests/gui/controls/controls_rig.h"

#include <gtest/gtest.h>

namespace label_font_test
{
using vamba::gui::get_font_for_label;

using Label_Font = vamba::test::Controls_Editor;

float width_at (const juce::Font& gui_font, float height, const juce::String& text)
{
    // withHeight gives a font at the new height; the measured width is what the search compares
    // against the area's width.
    return juce::Font (gui_font).withHeight (height).getStringWidthFloat (text);
}

TEST_F (Label_Font, AFittingOrEmptyTextKeepsTheAreasHeight)
{
    const juce::Rectangle<float> row { 0.0f, 247.5f, 62.0f, 24.0f };
    for (auto text : { "", "eq", "amp" })
        EXPECT_FLOAT_EQ (get_font_for_label (context(), row, text).getHeight(), 24.0f) << text;
}

TEST_F (Label_Font, ALongTextGetsTheLargestHalfStepAtWhichItFits)
{
    for (auto text : { "early decay", "subharmonics", "0.707 Q", "12345.6 Hz" })
    {
        const juce::Rectangle<float> row { 20.0f, 247.5f, 42.0f, 24.0f };
        const auto height = get_font_for_label (context(), row, text).getHeight();
        EXPECT_LT (height, 24.0f) << text;
        EXPECT_LT (width_at (context().font, height, text), row.getWidth()) << text;
        EXPECT_GE (width_at (context().font, height + 0.5f, text), row.getWidth()) << text;
        // The chosen height must lie a whole number of 0.5 steps below 24: for example, 21.5 gives
        // fmod (2.5, 0.5) = 0.
        EXPECT_FLOAT_EQ (std::fmod (24.0f - height, 0.5f), 0.0f) << text;
    }
}

TEST_F (Label_Font, TheAreasPositionPlaysNoPart)
{
    const auto here = get_font_for_label (context(), { 0.0f, 0.0f, 42.0f, 24.0f }, "resonance").getHeight();
    const auto there = get_font_for_label (context(), { 500.0f, 900.0f, 42.0f, 24.0f }, "resonance").getHeight();
    EXPECT_FLOAT_EQ (here, there);
}

struct NeverFitsCase
{
    float area_height;
    float final_height;
};
// Nothing fits a width of 0: the search steps down by 0.5 while the height is above 1.
constexpr NeverFitsCase never_fits[] = { { 24.0f, 1.0f }, { 1.7f, 0.7f }, { 1.0f, 1.0f }, { 3.2f, 0.7f } };

// Tracing 3.2: the steps 2.7, 2.2, 1.7 and 1.2 are each above 1, so one more step gives 0.7. An
// area of 1.0 is not above 1 and keeps its height.
TEST_F (Label_Font, ATextThatNeverFitsStopsAtHeightOneOrJustBelow)
{
    for (auto [area_height, final_height] : never_fits)
        EXPECT_FLOAT_EQ (get_font_for_label (context(), { 0.0f, 0.0f, 0.0f, area_height }, "freq").getHeight(), final_height) << area_height;
}
} // namespace label_font_test
