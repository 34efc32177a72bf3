#include <gtest/gtest.h>

#include "app/bordered_constrainer.h"

namespace bordered_constrainer_test
{
/** The editor's limits: a fixed aspect ratio of 1822 / 1098 between 364 x 219 and 1822 x 1098,
    inside a 26-pixel title bar. */
struct EditorInWindow : vamba::BorderedBoundsConstrainer
{
    EditorInWindow()
    {
        editor.setSizeLimits (364, 219, 1822, 1098);
        editor.setFixedAspectRatio (1822.0 / 1098.0);
    }

    juce::ComponentBoundsConstrainer* getWrappedConstrainer() const override { return &editor; }
    juce::BorderSize<int> getAdditionalBorder() const override { return { 26, 0, 0, 0 }; }

    mutable juce::ComponentBoundsConstrainer editor;
};

struct DragCase
{
    juce::Rectangle<int> previous, requested;
    bool top, left, bottom, right;
    juce::Rectangle<int> expected;
};

const DragCase dragCases[] = {
    // Too big and too small: the editor's limits, plus the title bar, position kept.
    { { 0, 0, 1153, 721 }, { 0, 0, 3000, 2000 }, false, false, false, false, { 0, 0, 1822, 1124 } },
    { { 10, 20, 1153, 721 }, { 10, 20, 100, 100 }, false, false, false, false, { 10, 20, 364, 245 } },
    // Dragging the right edge keeps the left and top edges; the height follows the width.
    { { 100, 100, 1153, 721 }, { 100, 100, 911, 721 }, false, false, false, true, { 100, 100, 911, 575 } },
    // Dragging the left edge keeps the right edge.
    { { 100, 100, 1153, 721 }, { 342, 100, 911, 721 }, false, true, false, false, { 342, 100, 911, 575 } },
};

TEST (BorderedBoundsConstrainer, KeepsTheEditorsLimitsInsideTheBorder)
{
    EditorInWindow constrainer;
    for (const auto& c : dragCases)
    {
        auto bounds = c.requested;
        constrainer.checkBounds (bounds, c.previous, {}, c.top, c.left, c.bottom, c.right);
        EXPECT_EQ (bounds, c.expected) << c.requested.toString();
    }
}

TEST (BorderedBoundsConstrainer, DraggingTheTopEdgeKeepsTheBottomAndTheAspect)
{
    EditorInWindow constrainer;
    const juce::Rectangle<int> previous { 100, 100, 1153, 721 };
    auto bounds = juce::Rectangle<int> { 100, 374, 1153, 447 };
    constrainer.checkBounds (bounds, previous, {}, true, false, false, false);

    EXPECT_EQ (bounds.getBottom(), previous.getBottom());
    EXPECT_EQ (bounds.getHeight(), 447);
    EXPECT_NEAR (bounds.getWidth(), 421.0 * 1822.0 / 1098.0, 1.0);
}

/** A resize with the user area of a screen as the limits. The largest editor a room holds is the
    widest whose height, width x 1098 / 1822 to the nearest pixel, fits with the 26-pixel title bar. */
struct ScreenCase
{
    const char* what;
    juce::Rectangle<int> screen, previous, requested;
    bool top, left, bottom, right;
    juce::Rectangle<int> expected;
};

const ScreenCase screenCases[] = {
    // 1180 x 670 from (100, 50) to the bottom-right: 1069 x 644 is the largest editor (1070 is 645 high).
    { "the corner dragged past the bottom-right stops there, top-left kept",
      { 0, 0, 1280, 720 }, { 100, 50, 911, 575 }, { 100, 50, 1400, 900 }, false, false, true, true, { 100, 50, 1069, 670 } },
    { "the bottom edge dragged past the screen: the width it brings stops too",
      { 0, 0, 1280, 720 }, { 100, 50, 911, 575 }, { 100, 50, 911, 900 }, false, false, true, false, { 100, 50, 1069, 670 } },
    // 1000 x 648 from the kept bottom-right (1000, 648) to the top-left: 1000 x 603 fits.
    { "the top-left corner dragged past the top-left stops there, bottom-right kept",
      { 0, 0, 1280, 720 }, { 300, 200, 700, 448 }, { -100, -100, 1100, 748 }, true, true, false, false, { 0, 19, 1000, 629 } },
    // 904 x 500 from (1400, 100) to the second screen's bottom-right: 787 x 474.
    { "a screen right of another",
      { 1280, 0, 1024, 600 }, { 1400, 100, 700, 448 }, { 1400, 100, 1000, 700 }, false, false, true, true, { 1400, 100, 787, 500 } },
    { "a window moved past the right edge grows no further past it and is not pulled in",
      { 0, 0, 1280, 720 }, { 900, 0, 500, 327 }, { 900, 0, 600, 400 }, false, false, true, true, { 900, 0, 500, 327 } },
    { "a move is no resize: the size stays",
      { 0, 0, 1280, 720 }, { 100, 100, 700, 448 }, { 1000, 500, 700, 448 }, false, false, false, false, { 1000, 500, 700, 448 } },
    { "a screen smaller than the smallest window: the smallest, its top-left on the screen",
      { 0, 0, 320, 200 }, { 0, 0, 364, 245 }, { 0, 0, 500, 400 }, false, false, true, true, { 0, 0, 364, 245 } },
    { "a size that fits is not touched",
      { 0, 0, 1280, 720 }, { 100, 50, 700, 448 }, { 100, 50, 911, 575 }, false, false, true, true, { 100, 50, 911, 575 } },
};

TEST (BorderedBoundsConstrainer, AResizeNeverTakesTheWindowPastTheScreen)
{
    EditorInWindow constrainer;
    for (const auto& c : screenCases)
    {
        auto bounds = c.requested;
        constrainer.checkBounds (bounds, c.previous, c.screen, c.top, c.left, c.bottom, c.right);
        EXPECT_EQ (bounds, c.expected) << c.what;
    }
}

struct Unwrapped : vamba::BorderedBoundsConstrainer
{
    juce::ComponentBoundsConstrainer* getWrappedConstrainer() const override { return nullptr; }
    juce::BorderSize<int> getAdditionalBorder() const override { return { 26, 0, 0, 0 }; }
};

TEST (BorderedBoundsConstrainer, WithoutAnEditorItIsAPlainConstrainer)
{
    Unwrapped constrainer;
    auto bounds = juce::Rectangle<int> { 5, 6, 700, 400 };
    constrainer.checkBounds (bounds, { 5, 6, 600, 300 }, {}, false, false, false, true);
    EXPECT_EQ (bounds, (juce::Rectangle<int> { 5, 6, 700, 400 }));
}
} // namespace bordered_constrainer_test
