#include "presets/pack_archive_writer.h"

#include "core/atomic_file.h"
#include "core/file_limits.h"
#include "core/regular_file.h"
#include "platform/log.h"
#include "presets/folder_listing.h"
#include "presets/pack_archive.h"
#include "presets/pack_images.h"
#include "presets/pack_names.h"

namespace vamba::presets
{
namespace
{
    constexpr int deflate_level = 9;

    /** An entry's bytes that stop reading once the stop flag is set: the archive builder then
        ends its writing with a failure. */
    class StoppableEntryStream : public juce::MemoryInputStream
    {
    public:
        StoppableEntryStream (juce::MemoryBlock bytes, const std::atomic<bool>* stopFlag)
            : juce::MemoryInputStream (std::move (bytes)), stop (stopFlag)
        {
        }

        int read (void* destination, int howMany) override
        {
            if (stop != nullptr && stop->load (std::memory_order_acquire))
                return -1;
            return juce::MemoryInputStream::read (destination, howMany);
        }

    private:
        const std::atomic<bool>* stop;
    };

    /** Adds the file, read whole now (so a file that changes meanwhile cannot break the archive
        half-way), under its file name alone. */
    juce::Result add_entry (juce::ZipFile::Builder& builder, const juce::File& file, int64_t maxBytes, const std::atomic<bool>* stop)
    {
        juce::MemoryBlock bytes;
        if (const auto result = read_regular_file (file, maxBytes, bytes); result.failed())
            return result;
        builder.addEntry (new StoppableEntryStream (std::move (bytes), stop), deflate_level, file.getFileName(), file.getLastModificationTime());
        return juce::Result::ok();
    }

    bool writer_stopped (const std::atomic<bool>* stop)
    {
        return stop != nullptr && stop->load (std::memory_order_acquire);
    }
} // namespace

PackArchiveContents archive_contents_of (const PresetDatabase::PackInfo& pack)
{
    PackArchiveContents contents;
    const auto place = place_of (pack);
    contents.name = place.name;
    contents.image = place.image;
    for (const auto& preset : pack.presets)
        contents.presets.emplace_back (juce::String::fromUTF8 (preset.path.data(), (int) preset.path.size()));
    return contents;
}

juce::Result write_pack_archive (const PackArchiveContents& contents, const juce::File& folder, const std::atomic<bool>* stop)
{
    const auto stoppedResult = juce::Result::fail ("the export was stopped");
    if (! folder.isDirectory())
        return juce::Result::fail (folder.getFullPathName() + " is not a folder");
    const auto target = child_inside (folder, contents.name + pack_archive_extension);
    if (! target.has_value() || contents.name.isEmpty())
        return juce::Result::fail ("\"" + contents.name + "\" can't name an archive");

    juce::ZipFile::Builder builder;
    for (const auto& preset : contents.presets)
    {
        if (writer_stopped (stop))
            return stoppedResult;
        if (const auto added = add_entry (builder, preset, file_limits::preset_bytes, stop); added.failed())
            return added;
    }

    // The rescan gives every pack an image, but one deleted since must not cost the presets.
    if (contents.image.existsAsFile())
    {
        if (const auto added = add_entry (builder, contents.image, pack_image_max_bytes, stop); added.failed())
            chowdsp::log ("Pack image left out of the archive: {}", added.getErrorMessage());
    }

    // Built in memory, where the entries already are, then written through the atomic writer: the
    // archive is on disk before it replaces the earlier one, which keeps its permission bits.
    juce::MemoryOutputStream archive;
    const auto built = builder.writeToStream (archive, nullptr);
    if (writer_stopped (stop))
        return stoppedResult;
    if (! built)
        return juce::Result::fail (target->getFileName() + " can't be written");
    if (const auto written = write_file_atomically (*target, archive.getData(), archive.getDataSize()); written.failed())
        return juce::Result::fail (target->getFileName() + " can't be written in " + folder.getFullPathName() + ": " + written.getErrorMessage());
    return juce::Result::ok();
}
} // namespace vamba::presets
