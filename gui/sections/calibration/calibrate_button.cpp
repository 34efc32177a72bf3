#include "gui/sections/calibration/calibrate_button.h"

#include "gui/controls/control_context.h"
#include "gui/controls/tooltip.h"
#include "gui/look/smooth_shrink.h"

namespace vamba::gui
{
Calibrate_Button::Calibrate_Button (Control_Context& c) : juce::Button ({}), context (c)
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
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

    // The skins are drawn at twice their size. In an editor at less than half its size, one
    // resampling would skip most of the image's pixels and break up the label in it, so the frame
    // is shrunk smoothly first; larger editors draw it as it is, in one resampling that keeps it sharp.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Point<int> pixels { juce::roundToInt ((float) getWidth() * scale), juce::roundToInt ((float) getHeight() * scale) };
    if (pixels.x > 0 && pixels.y > 0 && 4 * pixels.x < image->getWidth())
    {
        const auto& shrunk = shrunk_frame (frame, pixels);
        g.drawImage (shrunk, 0, 0, getWidth(), getHeight(), 0, 0, shrunk.getWidth(), shrunk.getHeight());
        return;
    }

    g.drawImage (*image,
                 0, 0, getWidth(), getHeight(),
                 0, frame * frame_height, image->getWidth(), frame_height);
}

const juce::Image& Calibrate_Button::shrunk_frame (int frame, juce::Point<int> pixels)
{
    if (shrunk_from != *image || shrunk_pixels != pixels)
    {
        shrunk_from = *image;
        shrunk_pixels = pixels;
        for (auto& shrunk : shrunk_frames)
            shrunk = {};
    }
    auto& shrunk = shrunk_frames[(size_t) frame];
    if (! shrunk.isValid())
    {
        const auto frame_height = image->getHeight() / num_frames;
        shrunk = shrink_smoothly (image->getClippedImage ({ 0, frame * frame_height, image->getWidth(), frame_height }), pixels.x, pixels.y);
    }
    return shrunk;
}
} // namespace vamba::gui
