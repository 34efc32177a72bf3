#include "app/bordered_constrainer.h"

namespace vamba
{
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

    const auto border = getAdditionalBorder();
    const auto requested = bounds;

    border.subtractFrom (bounds);
    wrapped->checkBounds (bounds, border.subtractedFrom (previousBounds), limits, isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight);
    border.addTo (bounds);
    bounds = bounds.withPosition (requested.getPosition());

    // The wrapped constrainer may have changed the size: keep the edge opposite the dragged one.
    if (isStretchingTop && ! isStretchingBottom)
        bounds = bounds.withBottomY (previousBounds.getBottom());
    if (! isStretchingTop && isStretchingBottom)
        bounds = bounds.withY (previousBounds.getY());
    if (isStretchingLeft && ! isStretchingRight)
        bounds = bounds.withRightX (previousBounds.getRight());
    if (! isStretchingLeft && isStretchingRight)
        bounds = bounds.withX (previousBounds.getX());
}
} // namespace vamba
