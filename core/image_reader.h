#pragma once

#include <cstddef>
#include <cstdint>

#include <juce_graphics/juce_graphics.h>

/** PNG and JPEG decoding that survives any bytes: images that come with packs are made by other
    people and may be damaged, cut short, or claim a size that would fill the memory. Every error of
    the codec libraries is caught here (their error callbacks jump back instead of returning into
    the library), and the size an image claims is checked from its header before a single pixel is
    decoded. The framework's own image loaders never see these bytes. Any thread but the audio
    thread. */
namespace vamba::images
{
/** The largest image decoded from outside bytes: 4096 pixels on a side and 16 million in all. */
inline constexpr int max_side = 4096;
inline constexpr int64_t max_pixels = 16'000'000;

enum class Image_Kind
{
    png,
    jpeg
};

struct Image_Header
{
    Image_Kind kind = Image_Kind::png;
    int width = 0, height = 0;
};

/** The kind and size of the image in these bytes, from its header alone. A failure's message says
    why for a person: "the file is empty", "it is not a PNG or JPEG image", "the file is damaged or
    cut short". */
juce::Result read_image_header (const void* data, size_t size, Image_Header& header);

/** The header, then the limits: "it is W x H pixels, more than ..." when the image is too large. */
juce::Result check_image_header (const void* data, size_t size, Image_Header& header);

struct Decode_Options
{
    /** Whether the size limits above apply; only the program's own embedded images go without. */
    bool limited = true;
    /** The decoded image is shrunk, keeping its aspect ratio, to the smallest size that is still at
        least this wide and this high (never enlarged); 0 and 0 keep the full size. */
    int min_width = 0, min_height = 0;
    /** Where images of a million pixels or more are made; null for the framework's software type. */
    const juce::ImageType* large_type = nullptr;
};

/** Decodes a PNG (any colour type, interlaced or not) or a baseline or progressive JPEG. An opaque
    image gives an RGB image, one with alpha a premultiplied ARGB image. On a failure `image` is
    null and the message says why (as above, or "its data is damaged"). */
juce::Result decode_image (const void* data, size_t size, juce::Image& image, const Decode_Options& options = {});

/** Reads the file when it is a regular file of at most `maxBytes` (see RegularFileInputStream: a
    FIFO or a device is never opened for reading) and decodes it as above. */
juce::Result read_image_file (const juce::File& file, int64_t maxBytes, juce::Image& image, const Decode_Options& options = {});
} // namespace vamba::images
