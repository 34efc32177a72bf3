#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
class Control_Context;
class Duck_Menu;

/** The bar under the duck knob that names the ducking sources and opens or closes their menu;
    its chevron points up while the menu is closed and down while it is open. */
class Duck_Menu_Button : public juce::Button
{
public:
    Duck_Menu_Button (Control_Context& context, Duck_Menu& menu);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    Control_Context& context;
    Duck_Menu& menu;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    void toggle_menu();

    JUCE_DECLARE_NON_COPYABLE (Duck_Menu_Button)
};
} // namespace vamba::gui
