#pragma once

#include <array>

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

private:
    /** The frame shrunk to `pixels` for a small editor, made once per frame and size. */
    const juce::Image& shrunk_frame (int frame, juce::Point<int> pixels);

    /** The image the shrunk frames were made from, and their size in pixels. */
    juce::Image shrunk_from;
    juce::Point<int> shrunk_pixels;
    std::array<juce::Image, num_frames> shrunk_frames;
};
} // namespace vamba::gui
