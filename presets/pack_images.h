#pragma once

#include <optional>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** The settings folder's "thumbnails": one image per pack, named after the pack. */
juce::File pack_thumbnails_folder();

/** Takes the next stock image of the settings folder's "generic" (its "*.png" files in file-name
    order) by the counter file "img.orvelo", and advances the counter. Nothing when there is no
    stock image or the counter points at none. */
std::optional<juce::File> next_stock_image();

/** Copies an image file (a regular file of at most `maxBytes`, read once) to the thumbnails folder
    as "<packName><ext>", with its extension in lower case, through a temporary file. */
juce::Result copy_pack_image (const juce::File& image, const juce::String& packName, int64_t maxBytes);

/** Removes every image of the thumbnails folder named after the pack (any image extension, in any
    case) except `keep`. */
void remove_pack_images (const juce::String& packName, const juce::File& keep = {});

/** Whether the file name ends in ".png", ".jpeg" or ".jpg", in any case. */
bool has_image_extension (const juce::String& fileName);
} // namespace vamba::presets
