#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui::presets
{
/** The scrollbar of the browser's preset and pack lists: a dark rounded track with a lighter
    rounded thumb inset by one unit, brighter while the mouse is over it. Both lists scroll only
    vertically, so the bar is always drawn as a vertical one. */
class PresetViewportLNF : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 trackColour = 0xFF2B2B2Bu;
    static constexpr juce::uint32 thumbColour = 0xFF646464u;
    static constexpr juce::uint32 thumbHoverColour = 0xFF878787u;

    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
};
} // namespace vamba::gui::presets
