#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui::presets
{
class PresetsUIState;
class ScrollablePresetsList;

/** The browser's preset column: a transparent frame around the scrolling preset list. It rebuilds
    the list when the database or the listing changes, marks the loaded preset, jumps to a picked
    pack and recolours a row whose tag was changed. */
class PresetListMenu : public juce::Component
{
public:
    PresetListMenu (PresetsUIState& state, const juce::Rectangle<float>& bounds);

    /** The window's previous/next preset actions, which the list's arrow keys call. */
    std::function<void()> onPreviousPreset;
    std::function<void()> onNextPreset;

    /** Built in the browser state's arena, like the menu. */
    ScrollablePresetsList* list = nullptr;
};
} // namespace vamba::gui::presets
