#pragma once

#include <cstddef>

namespace juce
{
class Image;
}

namespace vamba::gui
{
/** Decodes PNG bytes straight into the rows of a framework image: an opaque file gives an RGB image,
    one with alpha (or a transparent colour) a premultiplied ARGB image, pixel for pixel what the
    framework's own loader gives. The framework's loader goes through a second full-size buffer and a
    per-pixel conversion, which makes the two editor backgrounds (eight and five million pixels)
    take several times longer to open; this reads each row once, in place. A PNG that fails to
    decode (cut short, corrupt) gives a null image; bytes of another format go to the
    framework's loader. Thread-safe; allocates the image. */
juce::Image decode_png (const void* data, size_t size);
} // namespace vamba::gui
