#include "gui/sections/calibration/calibrate_button.h"

#include "gui/controls/control_context.h"
#include "gui/controls/tooltip.h"

namespace vamba::gui
{
Calibrate_Button::Calibrate_Button (Control_Context& c) : juce::Button ({}), context (c)
{
}

Calibrate_Button::~Calibrate_Button() = default;

void Calibrate_Button::mouseMove (const juce::MouseEvent& e)
{
    juce::Button::mouseMove (e);
    context.set_tooltip (tooltip_id);
}

void Calibrate_Button::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    hide_tooltip (context);
}

void Calibrate_Button::paintButton (juce::Graphics& g, bool, bool down)
{
    if (image == nullptr || ! image->isValid())
        return;

    const auto frame_height = image->getHeight() / num_frames;
    const auto frame = frame_for (down, getToggleState());
    g.drawImage (*image,
                 0, 0, getWidth(), getHeight(),
                 0, frame * frame_height, image->getWidth(), frame_height);
}
} // namespace vamba::gui
