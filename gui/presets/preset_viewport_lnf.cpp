/*
 * Draws every scrollbar as a vertical one. The track is filled across the whole bar and used as a
 * clip, then the thumb is drawn inset by one unit and takes the hover colour while the mouse is
 * over it or pressing it.
 */
#include "gui/presets/preset_viewport_lnf.h"

namespace vamba::gui::presets
{
void PresetViewportLNF::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int, int width, int, bool,
                                       int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    // For a bar 10 wide, the thumb is 8 wide and the radius is 4, so both ends are fully round.
    const auto corner = 0.5f * static_cast<float> (juce::jmax (width - 2, 0));

    juce::Path track;
    track.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (bar.getWidth()), 0.995f * static_cast<float> (bar.getHeight()), corner);
    // The clip keeps the thumb inside the track's rounded ends.
    g.reduceClipRegion (track);
    g.setColour (juce::Colour (trackColour));
    g.fillPath (track);

    g.setColour (juce::Colour (isMouseOver || isMouseDown ? thumbHoverColour : thumbColour));
    g.fillRoundedRectangle (juce::Rectangle<int> (x + 1, thumbStartPosition + 1, juce::jmax (width - 2, 0), juce::jmax (thumbSize - 2, 0)).toFloat(),
                            corner);
}
} // namespace vamba::gui::presets
