#include <gtest/gtest.h>

#include "gui/controls/icon_button.h"
#include "testing/pictures.h"
#include "tests/gui/editor/editor_rig.h"

namespace vamba::test
{
namespace confirm_mark_cases
{
    /** The confirm mark as the top bar, the voice-preset menu and the save dialog build it,
        drawn large enough to tell a tick from a box. */
    struct Drawn_Mark
    {
        juce::Image image;
        /** From the icon's 24-unit grid to the image, as the button places the icon. */
        juce::AffineTransform grid_to_image;
    };

    Drawn_Mark draw_confirm_mark (gui::Context& context, int size)
    {
        gui::Icon_Button mark { context, "Vamba_Icon_Check.svg" };
        mark.setBounds (0, 0, size, size);
        mark.setState (juce::Button::buttonOver);
        juce::Image image (juce::Image::ARGB, size, size, true);
        {
            juce::Graphics g (image);
            mark.paintEntireComponent (g, false);
        }
        const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                   .getTransformToFit (mark.icon->getDrawableBounds(), mark.getLocalBounds().toFloat());
        return { image, placement };
    }

    /** The strongest alpha within a 3 x 3 neighbourhood of a point of the icon's grid; -1 when
        the point lies outside the image. */
    int alpha_near (const Drawn_Mark& mark, float x, float y)
    {
        const auto& image = mark.image;
        auto at = juce::Point<float> (x, y).transformedBy (mark.grid_to_image);
        const int cx = juce::roundToInt (at.x), cy = juce::roundToInt (at.y);
        if (cx < 1 || cy < 1 || cx >= image.getWidth() - 1 || cy >= image.getHeight() - 1)
            return -1;
        int strongest = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                strongest = std::max (strongest, (int) image.getPixelAt (cx + dx, cy + dy).getAlpha());
        return strongest;
    }

    struct Mark_Point
    {
        const char* where;
        float x, y;
    };
} // namespace confirm_mark_cases

using namespace confirm_mark_cases;

TEST (ConfirmMark, IsATickOfLightStrokesNotABox)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    const auto mark = draw_confirm_mark (editor->root_editor.context, 96);
    save_picture (mark.image, "confirm_mark_96");
    save_picture (draw_confirm_mark (editor->root_editor.context, 21).image, "confirm_mark_21");

    // On the tick: its short stroke down to the corner, the corner, its long stroke up and right.
    const Mark_Point on_tick[] = {
        { "short stroke", 7.0f, 15.0f }, { "corner", 9.5f, 17.5f }, { "long stroke", 14.5f, 12.0f }, { "long stroke's end", 19.0f, 7.0f },
    };
    for (const auto& [where, x, y] : on_tick)
    {
        EXPECT_EQ (alpha_near (mark, x, y), 0xFF) << where;
        const auto at = juce::Point<float> (x, y).transformedBy (mark.grid_to_image).roundToInt();
        EXPECT_GT (mark.image.getPixelAt (at.x, at.y).getBrightness(), 0.8f) << where;
    }

    // Where a box (a glyph the font lacks) would draw its outline, and inside it, nothing.
    const Mark_Point off_tick[] = {
        { "top left", 3.0f, 3.0f }, { "top edge", 12.0f, 2.0f }, { "top right", 21.0f, 3.0f }, { "right edge", 22.0f, 14.0f },
        { "bottom right", 21.0f, 21.0f }, { "bottom edge", 12.0f, 22.0f }, { "bottom left", 3.0f, 21.0f }, { "left edge", 2.0f, 8.0f },
        { "under the long stroke", 16.0f, 17.0f }, { "above the corner", 9.5f, 9.0f },
    };
    for (const auto& [where, x, y] : off_tick)
        EXPECT_LE (alpha_near (mark, x, y), 0) << where; // nothing there, or outside the picture

    close_editor (rig.processor, editor);
}
} // namespace vamba::test
