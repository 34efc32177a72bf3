#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
/** A section of the canvas whose controls are not built yet: it holds the section's name, place,
    stacking and visibility, and draws nothing, so the background shows through. */
class Empty_Section : public juce::Component
{
public:
    explicit Empty_Section (const juce::String& name) : juce::Component (name) {}
};
} // namespace vamba::gui
