/*
 * Maps each embedded resource to a place on disk by its original name and writes the ones whose
 * place is empty. factory_destination picks the place from the name alone.
 * write_missing_factory_content walks the embedded list in order and skips any name with no place
 * or whose place is taken, so a later start writes nothing that is already there.
 */
#include "presets/factory_content.h"

#include "factory_resource_data.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "core/atomic_file.h"
#include "presets/file_system.h"
#include "presets/folder_listing.h"

namespace vamba::presets
{
namespace
{
    namespace data = factory_resource_data;

    constexpr std::string_view default_image_name = "_DEFAULT.png";
} // namespace

std::optional<juce::File> factory_destination (std::string_view fileName, const juce::File& presetRoot, const juce::File& settingsFolder)
{
    const auto name = juce::String::fromUTF8 (fileName.data(), (int) fileName.size());
    // The order matters: "_DEFAULT.png" must be tested before the general ".png" case, or it would
    // land in "generic". That test is exact and case-sensitive, so "_default.png" still goes to
    // "generic".
    if (has_preset_extension (fileName))
        return child_inside (presetRoot.getChildFile ("Factory"), name);
    if (fileName == default_image_name)
        return child_inside (settingsFolder.getChildFile ("thumbnails"), name);
    if (ends_with_ignoring_case (fileName, ".png"))
        return child_inside (settingsFolder.getChildFile ("generic"), name);
    return std::nullopt;
}

int write_missing_factory_content()
{
    const auto presetRoot = folders::preset_root();
    const auto settingsFolder = folders::settings_folder();

    int written = 0;
    for (int i = 0; i < data::namedResourceListSize; ++i)
    {
        // originalFilenames and namedResourceList are read at the same index, so entry i of each
        // must describe the same resource.
        const auto target = factory_destination (data::originalFilenames[i], presetRoot, settingsFolder);
        // Anything under the name (a file, a folder, a link even to nowhere, a FIFO) is not ours
        // to replace.
        if (! target.has_value() || something_stands_at (*target))
            continue;

        int size = 0;
        const auto* bytes = data::getNamedResource (data::namedResourceList[i], size);
        // The result is not checked; the write that follows is what counts and what gets logged.
        target->getParentDirectory().createDirectory();
        // A resource the lookup cannot find (null bytes) is logged the same way as a failed write
        // and is not counted.
        if (bytes != nullptr && write_file_atomically (*target, bytes, (size_t) size))
            ++written;
        else
            chowdsp::log ("Unable to write factory file: {}", target->getFullPathName());
    }
    return written;
}
} // namespace vamba::presets
