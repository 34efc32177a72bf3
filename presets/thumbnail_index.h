#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** The pack images of the thumbnails folder, listed once and looked up by pack name: a rescan of
    thousands of packs costs one listing and one lookup per pack. */
class ThumbnailIndex
{
public:
    /** Lists the regular files of the folder whose extension is ".png", ".jpeg" or ".jpg" (in any
        case). */
    explicit ThumbnailIndex (const juce::File& thumbnailsFolder);

    /** The image named after the pack: a PNG before a JPEG before a JPG. */
    std::optional<juce::File> find (const juce::String& packName) const;

private:
    struct Image
    {
        int rank;
        juce::File file;
    };
    std::unordered_map<std::string, Image> images;
};
} // namespace vamba::presets
