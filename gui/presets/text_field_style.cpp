/*
 * Sets the colours and single-line mode that the browser's text fields share, one call per field.
 */
#include "gui/presets/text_field_style.h"

namespace vamba::gui::presets
{
void styleBrowserTextField (juce::TextEditor& field)
{
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::grey);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    field.setMultiLine (false);
}
} // namespace vamba::gui::presets
