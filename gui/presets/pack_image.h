#pragma once

#include <string_view>

#include <juce_graphics/juce_graphics.h>

namespace vamba::gui::presets
{
/** The decoded image of a pack record's image path (absolute, UTF-8). Invalid when the path is
    empty or relative, or the file is missing, not a regular file, larger than an image may be, or
    not a PNG or JPEG. */
juce::Image loadPackImage (std::string_view imagePath);
} // namespace vamba::gui::presets
