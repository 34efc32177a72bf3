#include "gui/presets/pack_image_cache.h"

#include <sys/stat.h>

#include "core/file_limits.h"
#include "core/image_reader.h"
#include "platform/log.h"

namespace vamba::gui::presets
{
juce::Image PackImageCache::get (std::string_view imagePath)
{
    const auto path = juce::String::fromUTF8 (imagePath.data(), (int) imagePath.size());
    if (imagePath.empty() || ! juce::File::isAbsolutePath (path))
        return {};

    // The key of a decoding: the file's size and modification time as they stand now (after
    // following links). Something that is no regular file counts as size -1 and a missing file as
    // -2: neither is read, and each is logged once until it changes.
    struct stat status {};
    const auto found = ::stat (path.toRawUTF8(), &status) == 0;
    const auto regular = found && S_ISREG (status.st_mode);
    const int64_t size = regular ? (int64_t) status.st_size : (found ? -1 : -2);
    const int64_t modified = found ? (int64_t) status.st_mtim.tv_sec * 1'000'000'000 + status.st_mtim.tv_nsec : 0;

    auto [entry, added] = entries.try_emplace (std::string (imagePath));
    auto& cached = entry->second;
    if (! added && cached.size == size && cached.modified == modified)
        return cached.image;

    cached = { size, modified, {} };
    if (! found)
        return {};
    if (! regular)
    {
        chowdsp::log ("Pack image not used: {} is not a regular file", path);
        return {};
    }

    ++decodes;
    images::Decode_Options options;
    options.min_width = drawnWidth;
    options.min_height = drawnHeight;
    if (const auto read = images::read_image_file (juce::File (path), file_limits::image_bytes, cached.image, options); read.failed())
        chowdsp::log ("Pack image not used: {}: {}", path, read.getErrorMessage());
    return cached.image;
}
} // namespace vamba::gui::presets
