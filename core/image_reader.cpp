/*
 * Decodes PNG and JPEG images held in memory into framework images, no smaller than an optional
 * wanted minimum size. decode_image reads the header (when limited, checking its size limits too),
 * hands the bytes to libpng or libjpeg, then shrinks the result; read_image_file reads a regular
 * file within a byte limit and goes the same way. Both libraries report errors by longjmp, so each
 * call that may jump sits in a small helper that calls setjmp just before, holds nothing needing
 * destruction and returns false when the jump lands.
 */
#include "core/image_reader.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "core/regular_file.h"

namespace vamba::images
{
namespace image_reader_detail
{
    // Images of a million pixels or more go to options.large_type when one is given; smaller ones
    // use the default image type.
    constexpr size_t large_image_pixels = size_t { 1 } << 20;
    // A progressive JPEG may hold any number of scans, each a pass over the whole image; real
    // encoders write about ten.
    constexpr int max_jpeg_scans = 256;

    // Failure reasons carried in the returned Result; cut_short also covers any header that cannot
    // be read.
    const juce::String cut_short = "the file is damaged or cut short";
    const juce::String damaged_data = "its data is damaged";

    // Reads four bytes as an unsigned big-endian number, PNG's order for lengths and sizes: bytes
    // 00 00 01 00 give 256.
    uint32_t big_endian_32 (const unsigned char* p) { return (uint32_t (p[0]) << 24) | (uint32_t (p[1]) << 16) | (uint32_t (p[2]) << 8) | uint32_t (p[3]); }

    // png_sig_cmp compares the eight-byte PNG signature, so fewer than eight bytes is never taken
    // as a PNG.
    bool is_png (const unsigned char* bytes, size_t size) { return size >= 8 && png_sig_cmp (bytes, 0, 8) == 0; }

    // A JPEG starts with the start-of-image marker FF D8, followed by the FF of the next marker.
    bool is_jpeg (const unsigned char* bytes, size_t size) { return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF; }

    // The pixel count is taken in size_t so large sides cannot overflow int: 1024 x 1024 =
    // 1,048,576 reaches the threshold exactly.
    juce::Image make_image (juce::Image::PixelFormat format, int width, int height, const Decode_Options& options)
    {
        // Every row is written by the decoder, so the image needs no clearing.
        if (options.large_type != nullptr && (size_t) width * (size_t) height >= large_image_pixels)
            return juce::Image (format, width, height, false, *options.large_type);
        return juce::Image (format, width, height, false);
    }

    //==============================================================================
    // PNG. libpng reports errors by longjmp; each jump lands in a function that holds nothing
    // needing destruction, so no C++ frame is skipped.

    struct Png_Source
    {
        const png_byte* data;
        size_t size;
        // Bytes already handed to libpng; never passes size.
        size_t position = 0;
        // Set when libpng asked for more than is left, so the failure is reported as a cut-short
        // file rather than damaged data.
        bool ran_out = false;
    };

    void png_read_bytes (png_structp png, png_bytep out, png_size_t count)
    {
        auto& source = *static_cast<Png_Source*> (png_get_io_ptr (png));
        // Compared against the bytes remaining, which cannot wrap since position never passes
        // size; png_error jumps away and does not return.
        if (count > source.size - source.position)
        {
            source.ran_out = true;
            png_error (png, "truncated PNG");
        }
        std::memcpy (out, source.data + source.position, count);
        source.position += count;
    }

    void png_on_error (png_structp png, png_const_charp)
    {
        // The jmp_buf given as error pointer at creation belongs to decode_png; the helper that
        // last called setjmp on it receives the jump.
        std::longjmp (*static_cast<std::jmp_buf*> (png_get_error_ptr (png)), 1);
    }

    // Warnings are dropped; only errors stop the decode.
    void png_on_warning (png_structp, png_const_charp) {}

    struct Png_Shape
    {
        png_uint_32 width = 0, height = 0;
        bool has_alpha = false;
        // How often the rows must be read: 7 for an Adam7-interlaced image, 1 otherwise.
        int passes = 1;
    };

    /** Reads the header and sets up the transformations to 8-bit BGR(A), the framework's byte order. */
    bool png_read_header (png_structp png, png_infop info, std::jmp_buf& on_failure, Png_Shape& shape)
    {
        // A jump from any libpng call below makes setjmp return again with 1, and the header is
        // refused.
        if (setjmp (on_failure) != 0)
            return false;

        png_read_info (png, info);
        int bit_depth = 0, colour_type = 0, interlace = 0;
        png_get_IHDR (png, info, &shape.width, &shape.height, &bit_depth, &colour_type, &interlace, nullptr, nullptr);
        // A zero side is refused before any image is made.
        if (shape.width == 0 || shape.height == 0)
            return false;

        // A tRNS chunk gives transparency to palette, grey or RGB images, so those get an alpha
        // channel too.
        shape.has_alpha = (colour_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS) != 0;
        // Each transformation brings one form to 8-bit samples: palette and grey become RGB,
        // 16-bit samples are stripped, sub-byte depths unpacked to one sample per byte.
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
        shape.passes = interlace != PNG_INTERLACE_NONE ? png_set_interlace_handling (png) : 1;
        // Applies the transformations to info, so the checks below see the output form rather than
        // the file's.
        png_read_update_info (png, info);

        const auto channels = png_get_channels (png, info);
        // Any form the transformations did not bring to 8-bit samples with three or four channels,
        // matching the alpha choice, is refused, so each row fits the image's pixel stride.
        return png_get_bit_depth (png, info) == 8 && channels == (shape.has_alpha ? 4 : 3);
    }

    /** An interlaced image is read pass by pass into the same rows, which libpng fills in. */
    bool png_read_rows (png_structp png, std::jmp_buf& on_failure, juce::Image::BitmapData& pixels, int passes)
    {
        // Its own jump point: the one set in png_read_header belonged to a frame that has since
        // returned.
        if (setjmp (on_failure) != 0)
            return false;

        // With 7 passes each row is handed to libpng seven times, and libpng merges each pass into
        // the pixels already in the row.
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < pixels.height; ++y)
                png_read_row (png, pixels.getLinePointer (y), nullptr);
        // Reads the chunks after the image data, so a file cut short there fails as well.
        png_read_end (png, nullptr);
        return true;
    }

    /** The framework keeps ARGB images premultiplied, rounded as its own pixel type rounds. */
    void premultiply (juce::Image::BitmapData& pixels)
    {
        for (int y = 0; y < pixels.height; ++y)
        {
            // Four bytes per pixel here, matched against pixelStride before decoding, which is the
            // size of PixelARGB.
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
            for (int x = 0; x < pixels.width; ++x)
                pixel[x].premultiply();
        }
    }

    juce::Result decode_png (const void* data, size_t size, juce::Image& image, const Decode_Options& options)
    {
        // On failure image is left empty and the reason tells whether the data ran out.
        Png_Source source { static_cast<const png_byte*> (data), size };
        std::jmp_buf on_failure;

        // The jmp_buf's address becomes libpng's error pointer, read back by png_on_error.
        auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, &on_failure, png_on_error, png_on_warning);
        if (png == nullptr)
            return juce::Result::fail ("the PNG reader can't start");
        auto* info = png_create_info_struct (png);
        if (info == nullptr)
        {
            png_destroy_read_struct (&png, nullptr, nullptr);
            return juce::Result::fail ("the PNG reader can't start");
        }
        png_set_read_fn (png, &source, png_read_bytes);
        // Limited decoding also caps the sides inside libpng, besides the header check, and bounds
        // the memory one ancillary chunk may take.
        if (options.limited)
        {
            png_set_user_limits (png, (png_uint_32) max_side, (png_uint_32) max_side);
            png_set_chunk_malloc_max (png, 8 << 20); // text and profile chunks; the pixels do not count
        }

        auto result = juce::Result::ok();
        Png_Shape shape;
        if (png_read_header (png, info, on_failure, shape))
        {
            const auto format = shape.has_alpha ? juce::Image::ARGB : juce::Image::RGB;
            image = make_image (format, (int) shape.width, (int) shape.height, options);
            bool decoded = false;
            {
                // Scoped so the bitmap access is released before image is cleared or returned.
                juce::Image::BitmapData pixels { image, juce::Image::BitmapData::writeOnly };
                // libpng writes tightly packed rows, so an image type with any other pixel stride
                // is refused before decoding.
                decoded = pixels.pixelStride == (shape.has_alpha ? 4 : 3) && png_read_rows (png, on_failure, pixels, shape.passes);
                if (decoded && shape.has_alpha)
                    premultiply (pixels);
            }
            if (! decoded)
            {
                image = {};
                result = juce::Result::fail (source.ran_out ? cut_short : damaged_data);
            }
        }
        else
        {
            result = juce::Result::fail (source.ran_out ? cut_short : damaged_data);
        }

        // Frees libpng's structures on every path, after the last call that could jump.
        png_destroy_read_struct (&png, &info, nullptr);
        return result;
    }

    //==============================================================================
    // JPEG. libjpeg's error exit jumps back to the function that set the jump; its warnings
    // (corrupt data, a file that ends early) are counted and refuse the image, since libjpeg
    // would otherwise fill in grey and go on.

    struct Jpeg_Errors
    {
        // The first member, so the callbacks can cast libjpeg's err pointer back to the whole
        // struct.
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        int warnings = 0;
        // Set by the progress monitor before it jumps, so the failure can name too many scans.
        bool too_many_scans = false;
    };

    void jpeg_on_error (j_common_ptr info)
    {
        // Replaces libjpeg's default error exit, which ends the process, with a jump back to the
        // helper.
        std::longjmp (reinterpret_cast<Jpeg_Errors*> (info->err)->jump, 1);
    }

    void jpeg_on_message (j_common_ptr info, int level)
    {
        // Level -1 is a warning such as corrupt data or a premature end; trace messages (level 0
        // and up) are ignored.
        if (level < 0)
            ++reinterpret_cast<Jpeg_Errors*> (info->err)->warnings;
    }

    void jpeg_on_progress (j_common_ptr info)
    {
        auto* decompress = reinterpret_cast<j_decompress_ptr> (info);
        // libjpeg calls the monitor while decoding; input_scan_number counts scans read so far, so
        // a 257th scan stops the decode.
        if (decompress->input_scan_number > max_jpeg_scans)
        {
            auto* errors = reinterpret_cast<Jpeg_Errors*> (info->err);
            errors->too_many_scans = true;
            std::longjmp (errors->jump, 1);
        }
    }

    bool jpeg_open (jpeg_decompress_struct& jpeg, Jpeg_Errors& errors, jpeg_progress_mgr& progress, const void* data, size_t size)
    {
        // The error manager is set up before the decompressor is created, so a failure in creation
        // already lands in the jump.
        jpeg.err = jpeg_std_error (&errors.manager);
        errors.manager.error_exit = jpeg_on_error;
        errors.manager.emit_message = jpeg_on_message;
        if (setjmp (errors.jump) != 0)
            return false;

        jpeg_create_decompress (&jpeg);
        progress.progress_monitor = jpeg_on_progress;
        jpeg.progress = &progress;
        jpeg_mem_src (&jpeg, static_cast<const unsigned char*> (data), (unsigned long) size);
        jpeg_read_header (&jpeg, TRUE);
        // A header that raised warnings is refused, rather than decoded around missing data.
        return errors.warnings == 0;
    }

    bool jpeg_start (jpeg_decompress_struct& jpeg, Jpeg_Errors& errors, unsigned int denominator)
    {
        if (setjmp (errors.jump) != 0)
            return false;

        // Three bytes per pixel in BGR order, the same layout the PNG rows get.
        jpeg.out_color_space = JCS_EXT_BGR;
        jpeg.scale_num = 1;
        // DCT scaling decodes directly at 1/denominator of full size, never holding the full-size
        // image.
        jpeg.scale_denom = denominator;
        jpeg_start_decompress (&jpeg);
        // Refuses output that does not come as three components, such as CMYK.
        return jpeg.output_components == 3 && jpeg.output_width > 0 && jpeg.output_height > 0;
    }

    bool jpeg_read_rows (jpeg_decompress_struct& jpeg, Jpeg_Errors& errors, juce::Image::BitmapData& pixels)
    {
        if (setjmp (errors.jump) != 0)
            return false;

        // Rows are read one at a time straight into the image; output_scanline advances by one
        // with each read.
        while (jpeg.output_scanline < jpeg.output_height)
        {
            JSAMPROW row = pixels.getLinePointer ((int) jpeg.output_scanline);
            if (jpeg_read_scanlines (&jpeg, &row, 1) != 1)
                return false;
        }
        jpeg_finish_decompress (&jpeg);
        // Warnings during the scan data, such as a file that ends early, refuse the image too.
        return errors.warnings == 0;
    }

    /** The largest DCT scaling (1/8, 1/4, 1/2) whose output is still at least the wanted size. */
    unsigned int jpeg_denominator (int width, int height, int wantedWidth, int wantedHeight)
    {
        // Tries the smallest output first, rounding sides up as libjpeg does: 1000 x 750 wanting
        // 300 x 200 gives 125 x 94 at 1/8 and 250 x 188 at 1/4, both too small, then 500 x 375 at
        // 1/2, so 2.
        for (unsigned int d : { 8u, 4u, 2u })
            if ((int) ((unsigned) width + d - 1) / (int) d >= wantedWidth && (int) ((unsigned) height + d - 1) / (int) d >= wantedHeight)
                return d;
        return 1;
    }

    juce::Point<int> wanted_size (int width, int height, const Decode_Options& options)
    {
        // The size needed at least, keeping the aspect ratio: the larger of the two scale factors
        // rules.
        if (options.min_width <= 0 && options.min_height <= 0)
            return { width, height };
        // 1000 x 750 with minimum 300 x 200: scales 0.3 and 0.267, so 0.3 gives 300 x 225.
        const auto scale = std::max ((double) options.min_width / width, (double) options.min_height / height);
        // A minimum at or above the image never enlarges it.
        if (scale >= 1.0)
            return { width, height };
        return { std::max (1, (int) std::ceil (width * scale)), std::max (1, (int) std::ceil (height * scale)) };
    }

    juce::Result decode_jpeg (const void* data, size_t size, juce::Image& image, const Decode_Options& options)
    {
        jpeg_decompress_struct jpeg {};
        jpeg_progress_mgr progress {};
        Jpeg_Errors errors {};

        auto result = juce::Result::ok();
        // Any failure to open, a warning in the header included, is reported as a cut-short file.
        if (! jpeg_open (jpeg, errors, progress, data, size))
        {
            result = juce::Result::fail (cut_short);
        }
        else
        {
            // The header gives the full size before decompression starts, so the DCT scale can be
            // chosen.
            const auto wanted = wanted_size ((int) jpeg.image_width, (int) jpeg.image_height, options);
            const auto denominator = jpeg_denominator ((int) jpeg.image_width, (int) jpeg.image_height, wanted.x, wanted.y);
            if (! jpeg_start (jpeg, errors, denominator))
            {
                // toRawUTF8 makes both branches plain C strings, so the conditional has one type.
                result = juce::Result::fail (errors.too_many_scans ? "it holds too many scans" : damaged_data.toRawUTF8());
            }
            else
            {
                // libjpeg's scaled output may still be above the wanted size; shrink brings it
                // down afterwards.
                image = make_image (juce::Image::RGB, (int) jpeg.output_width, (int) jpeg.output_height, options);
                bool decoded = false;
                {
                    juce::Image::BitmapData pixels { image, juce::Image::BitmapData::writeOnly };
                    decoded = pixels.pixelStride == 3 && jpeg_read_rows (jpeg, errors, pixels);
                }
                if (! decoded)
                {
                    image = {};
                    result = juce::Result::fail (errors.too_many_scans ? "it holds too many scans" : damaged_data.toRawUTF8());
                }
            }
        }

        // Destroys the decompressor on every path, also after a jump left it in the middle of
        // decoding.
        jpeg_destroy_decompress (&jpeg);
        return result;
    }

    //==============================================================================

    /** Halves an image by averaging each 2 x 2 block (premultiplied pixels average correctly). */
    juce::Image halve (const juce::Image& source, const Decode_Options& options)
    {
        // Odd last rows and columns are dropped: 5 x 3 becomes 2 x 1.
        const auto width = source.getWidth() / 2, height = source.getHeight() / 2;
        auto result = make_image (source.getFormat(), width, height, options);
        const juce::Image::BitmapData in { source, juce::Image::BitmapData::readOnly };
        juce::Image::BitmapData out { result, juce::Image::BitmapData::writeOnly };
        const auto stride = in.pixelStride;
        for (int y = 0; y < height; ++y)
        {
            // Rows 2y and 2y + 1 exist because height is the source height halved and rounded
            // down.
            const auto* row0 = in.getLinePointer (2 * y);
            const auto* row1 = in.getLinePointer (2 * y + 1);
            auto* target = out.getLinePointer (y);
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < stride; ++c)
                {
                    // Channel c of the pair's left pixel; i + stride is the same channel of its
                    // right neighbour.
                    const auto i = 2 * x * stride + c;
                    // The +2 rounds to nearest: 10, 11, 11, 11 gives (43 + 2) / 4 = 11.
                    target[x * stride + c] = (juce::uint8) ((row0[i] + row0[i + stride] + row1[i] + row1[i + stride] + 2) / 4);
                }
        }
        return result;
    }

    /** Shrinks to the wanted size: halving while that stays above it, then one resampling step,
        which the framework's renderer does well only within a factor of two. */
    juce::Image shrink (juce::Image image, const Decode_Options& options)
    {
        const auto wanted = wanted_size (image.getWidth(), image.getHeight(), options);
        // Nothing to do when no shrinking is wanted.
        if (wanted.x >= image.getWidth() && wanted.y >= image.getHeight())
            return image;
        // Halves only while the result stays at least the wanted size: 2000 wide wanting 300
        // halves to 1000 and 500, stops before 250, then 500 is resampled to 300.
        while (image.getWidth() / 2 >= wanted.x && image.getHeight() / 2 >= wanted.y)
            image = halve (image, options);
        if (image.getWidth() != wanted.x || image.getHeight() != wanted.y)
            image = image.rescaled (wanted.x, wanted.y, juce::Graphics::highResamplingQuality);
        return image;
    }
} // namespace image_reader_detail

// Reads only the kind and size, without decoding pixels: a PNG's from fixed offsets, a JPEG's
// through libjpeg's header parsing.
juce::Result read_image_header (const void* data, size_t size, Image_Header& header)
{
    using namespace image_reader_detail;
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (size == 0)
        return juce::Result::fail ("the file is empty");

    if (is_png (bytes, size))
    {
        // The IHDR chunk comes first: its length (13), its type, then width and height.
        if (size < 33 || big_endian_32 (bytes + 8) != 13 || std::memcmp (bytes + 12, "IHDR", 4) != 0)
            return juce::Result::fail (cut_short);
        // Width and height follow the 8-byte signature, 4-byte length and 4-byte type; the 33
        // bytes checked cover the whole chunk with its CRC.
        const auto width = big_endian_32 (bytes + 16), height = big_endian_32 (bytes + 20);
        // Sides above the largest int are refused so the casts to int stay positive.
        if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
            return juce::Result::fail (cut_short);
        header = { Image_Kind::png, (int) width, (int) height };
        return juce::Result::ok();
    }

    if (is_jpeg (bytes, size))
    {
        jpeg_decompress_struct jpeg {};
        jpeg_progress_mgr progress {};
        Jpeg_Errors errors {};
        // Opening reads the header only; a warning there fails the check as well.
        const auto opened = jpeg_open (jpeg, errors, progress, data, size);
        if (opened)
            header = { Image_Kind::jpeg, (int) jpeg.image_width, (int) jpeg.image_height };
        jpeg_destroy_decompress (&jpeg);
        if (! opened || header.width <= 0 || header.height <= 0)
            return juce::Result::fail (cut_short);
        return juce::Result::ok();
    }

    return juce::Result::fail ("it is not a PNG or JPEG image");
}

juce::Result check_image_header (const void* data, size_t size, Image_Header& header)
{
    if (auto read = read_image_header (data, size, header); read.failed())
        return read;
    // The pixel count is taken in 64 bits, since two large int sides would overflow int.
    if (header.width > max_side || header.height > max_side || (int64_t) header.width * header.height > max_pixels)
        return juce::Result::fail ("it is " + juce::String (header.width) + " x " + juce::String (header.height) + " pixels, more than "
                                   + juce::String (max_side) + " on a side or " + juce::String (max_pixels / 1'000'000) + " million in all");
    return juce::Result::ok();
}

juce::Result decode_image (const void* data, size_t size, juce::Image& image, const Decode_Options& options)
{
    using namespace image_reader_detail;
    // Cleared first, so every failure returns an empty image.
    image = {};
    Image_Header header;
    // The limits apply only when options.limited; otherwise just the header is read.
    if (auto checked = options.limited ? check_image_header (data, size, header) : read_image_header (data, size, header); checked.failed())
        return checked;

    // The decoder is chosen by the header's bytes, not by the file's name.
    const auto decoded = header.kind == Image_Kind::png ? decode_png (data, size, image, options) : decode_jpeg (data, size, image, options);
    if (decoded.failed())
        return decoded;
    image = shrink (std::move (image), options);
    return juce::Result::ok();
}

// Reads the whole regular file within maxBytes, then decodes from memory; image stays empty on any
// failure.
juce::Result read_image_file (const juce::File& file, int64_t maxBytes, juce::Image& image, const Decode_Options& options)
{
    image = {};
    juce::MemoryBlock bytes;
    if (auto read = read_regular_file (file, maxBytes, bytes); read.failed())
        return read;
    return decode_image (bytes.getData(), bytes.getSize(), image, options);
}
} // namespace vamba::images
