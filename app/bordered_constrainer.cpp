#include "app/bordered_constrainer.h"

#include "app/window_fit.h"

namespace vamba
{
namespace
{
    struct Dragged
    {
        bool top, left, bottom, right;

        bool any() const { return top || left || bottom || right; }
    };

    /** The wrapped constrainer may have changed the size: the edge opposite the dragged one stays. */
    juce::Rectangle<int> keep_undragged_edges (juce::Rectangle<int> bounds, juce::Rectangle<int> previous, Dragged dragged)
    {
        if (dragged.top && ! dragged.bottom)
            bounds = bounds.withBottomY (previous.getBottom());
        if (! dragged.top && dragged.bottom)
            bounds = bounds.withY (previous.getY());
        if (dragged.left && ! dragged.right)
            bounds = bounds.withRightX (previous.getRight());
        if (! dragged.left && dragged.right)
            bounds = bounds.withX (previous.getX());
        return bounds;
    }
} // namespace

void BorderedBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                             const juce::Rectangle<int>& previousBounds,
                                             const juce::Rectangle<int>& limits,
                                             bool isStretchingTop,
                                             bool isStretchingLeft,
                                             bool isStretchingBottom,
                                             bool isStretchingRight)
{
    auto* wrapped = getWrappedConstrainer();
    if (wrapped == nullptr)
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight);
        return;
    }

    const Dragged dragged { isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight };
    const auto border = getAdditionalBorder();
    const auto requested = bounds;

    border.subtractFrom (bounds);
    wrapped->checkBounds (bounds, border.subtractedFrom (previousBounds), limits, isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight);
    border.addTo (bounds);
    bounds = keep_undragged_edges (bounds.withPosition (requested.getPosition()), previousBounds, dragged);

    if (limits.isEmpty() || ! dragged.any())
        return;

    const auto allowed = limits.getUnion (previousBounds);
    if (allowed.contains (bounds))
        return;

    // The room between the undragged edges and the allowed area's edges the others move towards;
    // with the aspect ratio an undragged axis grows to the right and downwards.
    const auto room = juce::Rectangle<int>::leftTopRightBottom (dragged.left ? allowed.getX() : bounds.getX(),
                                                                dragged.top ? allowed.getY() : bounds.getY(),
                                                                dragged.left && ! dragged.right ? bounds.getRight() : allowed.getRight(),
                                                                dragged.top && ! dragged.bottom ? bounds.getBottom() : allowed.getBottom());
    const auto content = content_size_to_fit (border.subtractedFrom (bounds), border, *wrapped, room);
    bounds = keep_undragged_edges (bounds.withSize (content.getWidth() + border.getLeftAndRight(), content.getHeight() + border.getTopAndBottom()),
                                   previousBounds,
                                   dragged);

    // Only a window whose minimum does not fit is still outside: its top-left edges go on the area.
    bounds.setPosition (position_in (allowed, bounds.getPosition(), bounds));
}
} // namespace vamba
