/*
 * Finds a control's hover label in the fixed table and places it against the control's bounds.
 */
#include "gui/presets/hover_label_places.h"

namespace vamba::gui::presets
{
std::optional<HoverLabelRow> hoverLabelFor (std::string_view componentId)
{
    // A linear scan in which the first row with a matching ID wins.
    for (const auto& row : hoverLabelRows)
        if (row.componentId == componentId)
            return row;
    return std::nullopt;
}

juce::Rectangle<int> hoverLabelBounds (const HoverLabelRow& row, juce::Rectangle<int> control)
{
    // Integer halving truncates toward zero, also for a label wider than its control.
    const auto centredX = control.getX() + (control.getWidth() - row.width) / 2;
    // A control at x 100 and 40 wide, with a 100-wide label, gives centredX 70; Above then puts
    // the label's top 55 units over the control's top.
    switch (row.place)
    {
        case LabelPlace::Above:
            return { centredX, control.getY() - hoverLabelHeight - 15, row.width, hoverLabelHeight };
        case LabelPlace::Below:
            return { centredX, control.getBottom() + 18, row.width, hoverLabelHeight };
        case LabelPlace::Offset:
            break;
    }
    // For the "eye" row, a control at (300, 50) gets its label at (178, 35).
    return { control.getX() + row.dx, control.getY() + row.dy, row.width, hoverLabelHeight };
}
} // namespace vamba::gui::presets
