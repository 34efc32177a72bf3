#pragma once

#include <array>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui::presets
{
class PresetsUIState;
class ColourButton;
class ColourPanel;

/** The row above the preset list: search field, previous and next, the colour-tag filter, random,
    save and delete, with thin separators. Its buttons live in the browser state's component arena. */
class PresetBrowserControlBar : public juce::Component
{
public:
    PresetBrowserControlBar (PresetsUIState& state, const juce::Rectangle<float>& bounds);
    ~PresetBrowserControlBar() override;

    void paint (juce::Graphics& g) override;

    /** The same as a click on the previous or next button (the preset list's arrow keys). */
    std::function<void()> onPreviousPreset;
    std::function<void()> onNextPreset;

    /** save/delete, random/save, filter/random, previous/next. */
    std::array<juce::Line<float>, 4> separators;
    /** Between the search-and-navigation group and the action group. */
    float dividerX = 0.0f;
};

/** Wires the colour-tag filter: the filter button opens the panel and turns into its close button;
    a tag button makes that tag the one filter, the no-colour button clears it. */
void setupColourFilterButtons (ColourButton* filterButton, ColourPanel* filterPanel, juce::Button* closeButton, PresetsUIState& state);
} // namespace vamba::gui::presets
