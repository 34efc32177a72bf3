#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui::presets
{
/** The hover label that names a browser icon button: white text in a white-rimmed black pill, the
    text shortened with an ellipsis when it does not fit. The browser overlay places and fills it. */
class CustomPresetTooltip : public juce::Component
{
public:
    CustomPresetTooltip();
    ~CustomPresetTooltip() override;

    void paint (juce::Graphics& g) override;

    juce::String text;
    /** The text's height as a share of the pill's height. */
    float fontHeightRatio = 0.6f;
};
} // namespace vamba::gui::presets
