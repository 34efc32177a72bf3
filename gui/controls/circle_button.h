#pragma once

#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
class Control_Context;

/** One entry of the settings menu: its label, and a round mark on the right that shows a light
    ring while the entry's value is on. A click never toggles it: the owner sets the state, without
    notification, from the value the entry shows. */
class Circle_Button : public juce::Button
{
public:
    /** `label` is a static text; it is also the button's name. */
    Circle_Button (Control_Context& context, std::string_view label);
    ~Circle_Button() override;

    Control_Context& context;
    std::string_view label;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};

/** The label of a settings-menu entry: the context's font at the entry's height, left-aligned,
    vertically centred, shortened with an ellipsis. */
void draw_menu_entry_label (const Control_Context& context, juce::Graphics& g, std::string_view label, juce::Rectangle<int> area);
} // namespace vamba::gui
