#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba
{
/** Applies a wrapped constrainer (an editor's aspect ratio and size limits) to the part of a window
    inside a border (title bar and frame): the border is taken off, the wrapped constrainer checks
    what is left, the border is put back, and an edge that is not being dragged stays where it was.
    Without a wrapped constrainer it is a plain constrainer.

    `limits`, when not empty, is the user area of the window's screen: a resize never takes the
    window past it. A dragged edge stops at the area's edge (or where the window already was, when
    it lay further out before: an edge a person moved off the screen is not pulled back by a resize)
    and the window takes the largest size the wrapped constrainer allows in that room, its undragged
    edges kept. A move (no edge dragged) is not limited. On a screen smaller than the wrapped
    constrainer's minimum the window keeps that minimum with its top and left edges on the screen,
    so its title bar with the close and Options buttons stays reachable, while its bottom-right
    corner lies past the screen's. */
class BorderedBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    virtual juce::ComponentBoundsConstrainer* getWrappedConstrainer() const = 0;
    virtual juce::BorderSize<int> getAdditionalBorder() const = 0;

    void checkBounds (juce::Rectangle<int>& bounds,
                      const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits,
                      bool isStretchingTop,
                      bool isStretchingLeft,
                      bool isStretchingBottom,
                      bool isStretchingRight) override;
};
} // namespace vamba
