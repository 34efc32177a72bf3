#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vamba::gui
{
class Control_Context;

/** The GUI font at the largest height, in steps of 0.5 down from the area's height, at which the
    text is narrower than the area (never below about 1). Only the area's size counts. */
juce::Font get_font_for_label (const Control_Context& context, juce::Rectangle<float> area, const juce::String& text);
} // namespace vamba::gui
