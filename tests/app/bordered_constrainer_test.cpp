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
