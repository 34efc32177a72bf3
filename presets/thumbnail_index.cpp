/*
 * Builds one map from each thumbnail's file name without extension to its best image file,
 * scanning the folder only once, in the constructor. After that, find answers each pack with a
 * single exact-case hash lookup. The rank is the position of the file's extension in
 * image_extensions, and a lower rank wins.
 */
#include "presets/thumbnail_index.h"

#include <array>

#include "presets/folder_listing.h"

namespace vamba::presets
{
namespace
{
    /** The image kinds in the order a pack takes them. */
    constexpr std::array<const char*, 3> image_extensions { ".png", ".jpeg", ".jpg" };

    std::optional<int> rank_of (std::string_view rawName)
    {
        for (size_t i = 0; i < image_extensions.size(); ++i)
            if (ends_with_ignoring_case (rawName, image_extensions[i]))
                return (int) i;
        return std::nullopt;
    }
} // namespace

ThumbnailIndex::ThumbnailIndex (const juce::File& thumbnailsFolder)
{
    const auto isImage = [] (std::string_view rawName) { return rank_of (rawName).has_value(); };
    for (const auto& file : list_folder (thumbnailsFolder, EntryKind::regular_files, isImage))
    {
        const auto rank = rank_of (file.getFileName().toStdString());

        auto [entry, added] = images.try_emplace (file.getFileNameWithoutExtension().toStdString(), Image { *rank, file });
        // The lower rank wins, whatever the listing order: if "pack.jpg" (rank 2) is listed first,
        // try_emplace keeps it, and a later "pack.png" (rank 0) replaces it here.
        if (! added && *rank < entry->second.rank)
            entry->second = Image { *rank, file };
    }
}

std::optional<juce::File> ThumbnailIndex::find (const juce::String& packName) const
{
    if (const auto image = images.find (packName.toStdString()); image != images.end())
        return image->second.file;
    return std::nullopt;
}
} // namespace vamba::presets
