#pragma once

#include <string_view>

#include "gui/controls/icon_button.h"

namespace vamba::gui
{
class Control_Context;

/** The small edit or dice icon on top of a pad. Only the dome (the upper half of the ellipse
    inscribed in the button) takes presses, so a press just beside the icon still plays the pad.
    The icon is drawn small, at its fixed place in the pad, whatever the button's size. */
class Pad_Icon_Button : public Icon_Button
{
public:
    Pad_Icon_Button (Control_Context& context, std::string_view icon_file);

    bool hitTest (int x, int y) override;
    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Path dome;
};
} // namespace vamba::gui
