#pragma once

#include <cstdint>
#include <functional>

#include <juce_graphics/juce_graphics.h>

namespace vamba::gui
{
/** A copy, in device pixels, of a picture that changes seldom, for a window that repaints small
    parts often: copying pixels costs far less than scaling a skin image again for every repaint.
    The copy is drawn by the same drawing calls through the same transform as on screen, so it
    holds the same pixels. Message thread. */
class Canvas_Cache
{
public:
    /** Draws the copy into `area` of `g`, first drawing it anew with `draw_picture` when the
        area's size or `key` (which names everything the picture depends on) has changed since. Only a
        context that maps one unit to one device pixel can take the copy as it is; for any other
        (a scaled window, a scaled snapshot) nothing is drawn and the answer is false, so the
        caller draws the picture itself. */
    bool draw (juce::Graphics& g, juce::Rectangle<int> area, uint64_t key, const std::function<void (juce::Graphics&)>& draw_picture);

private:
    juce::Image copy;
    uint64_t copy_key = 0;
};
} // namespace vamba::gui
