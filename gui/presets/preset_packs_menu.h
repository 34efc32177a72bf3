#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/desktop_opener.h"

namespace vamba::gui::presets
{
class PresetsUIState;
class ScrollablePacksList;
class SolidSVGButton;

/** The browser's left column: the "Packs" title with the import and create buttons, the scrolling
    pack cards, and at the bottom "More Packs" with a green button that opens the preset folder in
    the desktop's file manager, where packs can be dropped in. Built once by the browser window. */
class PresetPacksMenu : public juce::Component
{
public:
    PresetPacksMenu (PresetsUIState& state, const juce::Rectangle<float>& bounds, Desktop_Opener openFolder = open_on_desktop);

    void paint (juce::Graphics& g) override;

    /** The children, all built in the browser state's arena. */
    SolidSVGButton* importButton = nullptr;
    SolidSVGButton* createButton = nullptr;
    SolidSVGButton* shopButton = nullptr;
    ScrollablePacksList* list = nullptr;
};
} // namespace vamba::gui::presets
