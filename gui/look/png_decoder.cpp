#include "gui/look/png_decoder.h"

#include <png.h>

#include "core/image_reader.h"
#include "gui/look/large_image_type.h"

namespace vamba::gui
{
juce::Image decode_png (const void* data, size_t size)
{
    if (size >= 8 && png_sig_cmp (static_cast<png_const_bytep> (data), 0, 8) == 0)
    {
        // The program's own images: no size limit, and the backgrounds in huge-page-backed blocks.
        static const Large_Image_Type large_type;
        images::Decode_Options options;
        options.limited = false;
        options.large_type = &large_type;
        juce::Image image;
        images::decode_image (data, size, image, options);
        return image;
    }
    return juce::ImageFileFormat::loadFrom (data, size);
}
} // namespace vamba::gui
