#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba
{
/** Applies a wrapped constrainer (an editor's aspect ratio and size limits) to the part of a window
    inside a border (title bar and frame): the border is taken off, the wrapped constrainer checks
    what is left, the border is put back, and an edge that is not being dragged stays where it was.
    Without a wrapped constrainer it is a plain constrainer. */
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
