/*
 * Decodes PNG bytes held in memory into framework images. Bytes that start with the PNG signature
 * go through libpng. libpng reads them through a Byte_Reader cursor, and its errors become
 * longjmps back to the setjmp in read_header or read_rows. It is set up to write 8-bit BGR or BGRA
 * rows straight into the image, and images with alpha are then premultiplied. Bytes without the
 * signature are left to the framework's own format loaders.
 */
#include "gui/resources/png_decoder.h"

#include <csetjmp>
#include <cstring>

#include <png.h>

#include <juce_graphics/juce_graphics.h>

#include "gui/resources/large_image_type.h"

namespace vamba::gui
{
namespace
{
    /** From here on an image is worth its own huge-page-backed block: the backgrounds, not the controls. */
    constexpr size_t large_image_pixels = size_t { 1 } << 20;

    // A cursor over the in-memory bytes, handed to libpng as its I/O pointer; `position` stays at
    // most `size`.
    struct Byte_Reader
    {
        const png_byte* data;
        size_t size;
        size_t position = 0;
    };

    // libpng's read callback copies the next `count` bytes and advances. A request past the end
    // raises a libpng error, which ends in on_error's longjmp. Example: with 10 bytes left, a
    // request for 16 fails rather than reading part.
    void read_bytes (png_structp png, png_bytep out, png_size_t count)
    {
        auto& reader = *static_cast<Byte_Reader*> (png_get_io_ptr (png));
        // Written as a subtraction so it cannot overflow, since position never passes size.
        if (count > reader.size - reader.position)
            png_error (png, "truncated PNG");
        std::memcpy (out, reader.data + reader.position, count);
        reader.position += count;
    }

    // libpng reports errors by longjmp; the jump lands in `read_rows`, which holds nothing that
    // needs destroying, so no C++ frame is skipped.
    void on_error (png_structp png, png_const_charp)
    {
        std::longjmp (*static_cast<std::jmp_buf*> (png_get_error_ptr (png)), 1);
    }

    // Warnings are ignored and decoding goes on.
    void on_warning (png_structp, png_const_charp) {}

    /** What the header says the image will be, after the transformations set up below. */
    struct Shape
    {
        png_uint_32 width = 0, height = 0;
        bool has_alpha = false;
    };

    /** Reads the header and sets up the transformations to 8-bit BGR(A), the framework's byte order. */
    bool read_header (png_structp png, png_infop info, std::jmp_buf& on_failure, Shape& shape)
    {
        // Armed here so a libpng error while the header is read returns false from this frame.
        if (setjmp (on_failure) != 0)
            return false;

        png_read_info (png, info);
        int bit_depth = 0, colour_type = 0, interlace = 0;
        png_get_IHDR (png, info, &shape.width, &shape.height, &bit_depth, &colour_type, &interlace, nullptr, nullptr);

        // A tRNS chunk gives transparency without an alpha channel, so it counts as alpha too.
        shape.has_alpha = (colour_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS) != 0;
        // Only non-interlaced images are decoded, since read_rows reads each row once, in order.
        if (interlace != PNG_INTERLACE_NONE || shape.width == 0 || shape.height == 0)
            return false;

        // These steps turn palette, grey, tRNS, 16-bit and sub-byte input into 8-bit RGB or RGBA,
        // then swap to BGR order.
        if (colour_type == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb (png);
        if ((colour_type & PNG_COLOR_MASK_COLOR) == 0)
            png_set_gray_to_rgb (png);
        if (png_get_valid (png, info, PNG_INFO_tRNS) != 0)
            png_set_tRNS_to_alpha (png);
        if (bit_depth == 16)
            png_set_strip_16 (png);
        if (bit_depth < 8)
            png_set_packing (png);
        png_set_bgr (png);
        // Recomputes the info for the transformed rows, so the checks below see the output form.
        png_read_update_info (png, info);

        const auto channels = png_get_channels (png, info);
        // Refuses any other output form, such as 4 channels when no alpha was found, so rows match
        // the image's pixel stride.
        return png_get_bit_depth (png, info) == 8 && channels == (shape.has_alpha ? 4 : 3);
    }

    // Fills each bitmap line in order. A libpng error midway returns false with the image partly
    // written.
    bool read_rows (png_structp png, std::jmp_buf& on_failure, juce::Image::BitmapData& pixels)
    {
        if (setjmp (on_failure) != 0)
            return false;

        for (int y = 0; y < pixels.height; ++y)
            png_read_row (png, pixels.getLinePointer (y), nullptr);
        // Reads the stream past the pixel data, so an error there also fails the decode.
        png_read_end (png, nullptr);
        return true;
    }

    /** The framework keeps ARGB images premultiplied, rounded as its own pixel type rounds. */
    void premultiply (juce::Image::BitmapData& pixels)
    {
        for (int y = 0; y < pixels.height; ++y)
        {
            // Rows were written in the byte order of the framework's ARGB pixels, so each line is
            // viewed as PixelARGB.
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
            for (int x = 0; x < pixels.width; ++x)
                pixel[x].premultiply();
        }
    }

    juce::Image decode_with_libpng (const void* data, size_t size)
    {
        Byte_Reader reader { static_cast<const png_byte*> (data), size };
        std::jmp_buf on_failure;

        // The jmp_buf is passed as the error pointer, so on_error reaches it through
        // png_get_error_ptr.
        auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, &on_failure, on_error, on_warning);
        if (png == nullptr)
            return {};
        auto* info = png_create_info_struct (png);
        if (info == nullptr)
        {
            // Only the read struct exists yet, so only it is destroyed.
            png_destroy_read_struct (&png, nullptr, nullptr);
            return {};
        }
        png_set_read_fn (png, &reader, read_bytes);

        juce::Image image;
        Shape shape;
        if (read_header (png, info, on_failure, shape))
        {
            // Every row is written by the decoder, so the image needs no clearing.
            const auto format = shape.has_alpha ? juce::Image::ARGB : juce::Image::RGB;
            // Example: 1024 × 1024 = 1 048 576 pixels reaches the threshold and gets the large
            // image type; 1024 × 1023 does not.
            const auto large = (size_t) shape.width * shape.height >= large_image_pixels;
            image = large ? juce::Image (format, (int) shape.width, (int) shape.height, false, Large_Image_Type())
                          : juce::Image (format, (int) shape.width, (int) shape.height, false);
            bool decoded = false;
            {
                juce::Image::BitmapData pixels { image, juce::Image::BitmapData::writeOnly };
                // The stride check guards the row writes: libpng writes 3 or 4 bytes a pixel, and
                // an image laid out otherwise is not decoded.
                decoded = pixels.pixelStride == (shape.has_alpha ? 4 : 3) && read_rows (png, on_failure, pixels);
                if (decoded && shape.has_alpha)
                    premultiply (pixels);
            }
            // A failed decode returns an empty image, not a partly written one.
            if (! decoded)
                image = {};
        }

        // Reached on every path once the info struct exists, including after an error jump.
        png_destroy_read_struct (&png, &info, nullptr);
        return image;
    }
} // namespace

// Only data of at least 8 bytes with the PNG signature goes to libpng; anything else goes to the
// framework's loaders.
juce::Image decode_png (const void* data, size_t size)
{
    if (size >= 8 && png_sig_cmp (static_cast<png_const_bytep> (data), 0, 8) == 0)
        return decode_with_libpng (data, size);
    return juce::ImageFileFormat::loadFrom (data, size);
}
} // namespace vamba::gui
