#pragma once

#include <functional>

#include "gui/controls/icon_button.h"
#include "gui/sections/mix_page/mix_edit_section.h"

namespace vamba::gui
{
/** The mix page's drag-out handle: dragging from it exports the edited voice as a rendered file.
    One press-drag-release starts at most one export, however many drag events it brings. */
class Mix_Edit_Section::Drag_Drop_Button : public Icon_Button
{
public:
    explicit Drag_Drop_Button (Control_Context& context);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    /** Starts the export. It captures only the page, which fits the function's own storage, so
        setting it takes nothing from the heap (and keeps the button at the arena's alignment). */
    std::function<void (const juce::MouseEvent&)> on_drag;

private:
    /** Raised by the first drag event of a gesture, lowered by the next press. */
    bool dragged_this_gesture = false;
};
} // namespace vamba::gui
