#pragma once

#include <juce_graphics/juce_graphics.h>

#include "gui/look/palette.h"

namespace vamba::gui
{
class Control_Context;

/** The colours the top bar's menus share: light for texts, active marks and hovered items, grey
    for outlines and inactive marks. */
namespace menu_colours
{
    inline const juce::Colour& light = colours::panelTextColour;
    inline const juce::Colour grey { 0xFF909399u };
}

/** The background of every menu that drops from the top bar: a nearly opaque dark grey whose top
    corners stay square (the panel hangs from the bar) and whose bottom corners round by 4. */
void fill_menu_background (const Control_Context& context, juce::Graphics& g, juce::Rectangle<int> area);
} // namespace vamba::gui
