#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/look/tooltips_map.h"

namespace vamba::gui
{
class Control_Context;

/** An image button drawn from one skin image of three equal frames stacked vertically: 0 normal,
    1 pressed, 2 on. The master section's page buttons and the edit pages' calibrate buttons use it;
    the creator sets the image, the tooltip, the click action and the cursor. Hover changes nothing
    in the look, only shows the tooltip (none while a calibration page is open). */
class Calibrate_Button : public juce::Button
{
public:
    static constexpr int num_frames = 3;

    explicit Calibrate_Button (Control_Context& context);
    ~Calibrate_Button() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** The frame drawn: 1 while pressed, else 2 while toggled on, else 0. */
    static int frame_for (bool down, bool on) noexcept { return down ? 1 : (on ? 2 : 0); }

    Control_Context& context;
    /** A cached skin image (may still be null or empty while it is decoded); nothing is drawn without it. */
    juce::Image* image = nullptr;
    Tooltip_Id tooltip_id = Tooltip_Id::None;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace vamba::gui
