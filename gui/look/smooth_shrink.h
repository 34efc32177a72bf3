#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vamba::gui
{
/** `source` shrunk to `width` x `height` pixels (each at least 1) so that thin strokes, such as the
    text of a skin image, stay legible: it is halved step by step, each step averaging 2 x 2 pixels,
    while it is still more than twice the target, then resampled once. One resampling over a large
    reduction reads only a few of the source pixels under each target pixel and breaks text up. */
juce::Image shrink_smoothly (const juce::Image& source, int width, int height);
} // namespace vamba::gui
