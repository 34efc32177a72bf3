#pragma once

#include <cstdint>
#include <optional>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** The largest pack image accepted, in bytes; a file of exactly this size is accepted. */
inline constexpr int64_t pack_image_max_bytes = 10'000'000;

/** The settings folder's "thumbnails": one image per pack, named after the pack. */
juce::File pack_thumbnails_folder();

/** The settings folder's "generic": the stock images new packs take in turn. */
juce::File stock_images_folder();

/** Takes the next stock image by the counter file "img.orvelo" of the settings folder and advances
    the counter. The stock images are the "*.png" files of the "generic" folder in file-name order;
    the counter holds the position of the next one. Nothing when there is no stock image, when the
    counter points at none, or when the chosen file's extension is not exactly ".png". */
std::optional<juce::File> next_stock_image();

/** Whether a file can be a pack image: a regular file of at most `maxBytes` whose bytes decode as
    a PNG or JPEG of at most 4096 pixels on a side and 16 million in all. A refusal's message is
    for the person: "Can't use image: " and the reason. */
juce::Result check_pack_image_file (const juce::File& image, int64_t maxBytes);

/** Copies an image file (a regular file of at most `maxBytes`, read once, checked as above) into
    the thumbnails folder as "<packName><ext>", its extension in lower case, through a temporary
    file; then removes the pack's other images. A failure's message is for the person ("<file> is
    too big...", "Can't use image: ...", ...). */
juce::Result copy_pack_image (const juce::File& image, const juce::String& packName, int64_t maxBytes);

/** Removes every image of the thumbnails folder named after the pack (any image extension, in any
    case) except `keep`. */
void remove_pack_images (const juce::String& packName, const juce::File& keep = {});

/** Whether the file name ends in ".png", ".jpeg" or ".jpg", in any case. */
bool has_image_extension (const juce::String& fileName);
} // namespace vamba::presets
