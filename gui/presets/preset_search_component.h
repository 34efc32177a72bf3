#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/presets/solid_svg_button.h"

namespace vamba::gui::presets
{
class PresetsUIState;

/** The search field of the control bar: a magnifier that turns into a clear button once something
    is typed, and the query text; every change of the text rebuilds the preset list. */
class PresetSearchComponent : public juce::Component
{
public:
    PresetSearchComponent (PresetsUIState& state, const juce::Rectangle<float>& bounds);
    ~PresetSearchComponent() override;

    SolidSVGButton searchIcon { "Icon_Search.svg" };
    SolidSVGButton clearButton { "Icon_Close.svg" };
    juce::TextEditor textField;
};
} // namespace vamba::gui::presets
