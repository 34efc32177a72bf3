#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui::presets
{
/** The browser's text fields: black box, black outline also when focused, grey selection. */
void styleBrowserTextField (juce::TextEditor& field);
} // namespace vamba::gui::presets
