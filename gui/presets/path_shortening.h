#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui::presets
{
/** The text as it fits the width in the font: unchanged when it fits; otherwise the path in it
    (from its first "/") loses its leading folders, whole, behind "...", until the rest fits or
    only the last name is left. A path is never cut inside a name. */
juce::String shortenPathToFit (const juce::String& text, const juce::Font& font, float width);
} // namespace vamba::gui::presets
