#include "gui/editor/canvas_cache.h"

namespace vamba::gui
{
bool Canvas_Cache::draw (juce::Graphics& g, juce::Rectangle<int> area, uint64_t key, const std::function<void (juce::Graphics&)>& draw_picture)
{
    // A context that scales would resample the copy: its pixels would no longer be the picture's.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || area.isEmpty())
        return false;

    if (! copy.isValid() || copy.getBounds() != area.withZeroOrigin() || copy_key != key)
    {
        // Opaque, like the window's own image: drawn on screen, its pixels are set, not blended.
        copy = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics copy_graphics { copy };
        draw_picture (copy_graphics);
        copy_key = key;
    }

    g.setOpacity (1.0f);
    g.drawImageAt (copy, area.getX(), area.getY());
    return true;
}
} // namespace vamba::gui
