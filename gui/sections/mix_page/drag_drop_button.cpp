#include "gui/sections/mix_page/drag_drop_button.h"

namespace vamba::gui
{
Mix_Edit_Section::Drag_Drop_Button::Drag_Drop_Button (Control_Context& c) : Icon_Button (c, "Vamba_Icon_DandD.svg")
{
    tooltip_id = Tooltip_Id::Drag_Export;
}

void Mix_Edit_Section::Drag_Drop_Button::mouseDown (const juce::MouseEvent& e)
{
    dragged_this_gesture = false;
    Icon_Button::mouseDown (e);
}

void Mix_Edit_Section::Drag_Drop_Button::mouseDrag (const juce::MouseEvent& e)
{
    Icon_Button::mouseDrag (e);

    // A render and an external drag per drag event would pile up files and nested drags.
    if (dragged_this_gesture || on_drag == nullptr)
        return;
    dragged_this_gesture = true;
    on_drag (e);
}
} // namespace vamba::gui
