/*
 * Fills a menu's area with the popup colour as a path whose bottom two corners round by 4 and
 * whose top two stay square; the context is not read.
 */
#include "gui/look/menu_background.h"
#include "gui/look/palette.h"

namespace vamba::gui
{
void fill_menu_background (const Control_Context&, juce::Graphics& g, juce::Rectangle<int> area)
{
    constexpr float corner = 4.0f;
    const auto bounds = area.toFloat();

    juce::Path background;
    background.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                    corner, corner, false, false, true, true);
    g.setColour (colours::popupFillColour);
    g.fillPath (background);
}
} // namespace vamba::gui
