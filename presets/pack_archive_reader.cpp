#include "presets/pack_archive_reader.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/file_limits.h"
#include "core/regular_file.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/folder_listing.h"
#include "presets/pack_images.h"
#include "presets/pack_names.h"
#include "presets/preset_database.h"
#include "presets/preset_file_name.h"

namespace vamba::presets
{
namespace
{
    constexpr int copy_chunk_bytes = 65536;

    // The kind of an entry sits in the top four bits of its Unix mode, which archivers put in
    // the high half of the external attributes. 0 is an entry without a Unix mode.
    constexpr juce::uint32 unix_kind_regular = 0x8, unix_kind_link = 0xA;

    std::filesystem::path pack_archive_reader_path_of (const juce::File& file)
    {
        return std::filesystem::path { file.getFullPathName().toStdString() };
    }

    /** An entry that becomes a file of the pack: a preset or the pack image. */
    struct TakenEntry
    {
        int index;
        juce::String name;
        int64_t cap;
        bool image;
    };

    /** Deletes the scratch folder with everything in it, whatever way the import ends. */
    struct ScratchFolder
    {
        juce::File folder;
        bool keep = false; // set when it holds the only copy of a pack that could not be put back

        ~ScratchFolder()
        {
            if (folder == juce::File() || keep)
                return;
            std::error_code error;
            std::filesystem::remove_all (pack_archive_reader_path_of (folder), error);
            folder.getParentDirectory().deleteFile(); // "tmp_op" goes when nothing else is in it
        }
    };

    /** A folder of the settings folder's "tmp_op" made under a fresh name that nobody else holds. */
    juce::Result make_scratch_folder (ScratchFolder& scratch)
    {
        const auto parent = folders::settings_folder().getChildFile ("tmp_op");
        if (const auto made = parent.createDirectory(); made.failed())
            return juce::Result::fail ("no scratch folder: " + made.getErrorMessage());
        auto pattern = (parent.getFullPathName() + "/import_XXXXXX").toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            return juce::Result::fail ("no scratch folder in " + parent.getFullPathName());
        scratch.folder = juce::File { juce::String::fromUTF8 (pattern.c_str()) };
        return juce::Result::ok();
    }

    bool leads_outside (const juce::String& path)
    {
        if (path.startsWithChar ('/'))
            return true;
        for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
            if (part == "..")
                return true;
        return false;
    }

    /** Picks the entries the pack takes, or refuses the archive. */
    juce::Result choose_entries (juce::ZipFile& zip, const juce::String& packName, const PackArchiveLimits& limits, std::vector<TakenEntry>& taken)
    {
        const auto count = zip.getNumEntries();
        if (count == 0)
            return juce::Result::fail ("it is not a pack archive, or it is damaged");
        if (count > limits.entries)
            return juce::Result::fail ("it holds more than " + juce::String (limits.entries) + " entries");

        std::set<juce::String> names;
        bool haveImage = false;
        int64_t total = 0;
        for (int i = 0; i < count; ++i)
        {
            const auto& entry = *zip.getEntry (i);
            const auto path = entry.filename.replaceCharacter ('\\', '/');
            const auto kind = entry.externalFileAttributes >> 28;
            if (leads_outside (path))
                return juce::Result::fail ("it holds an entry outside its top level: " + entry.filename);
            if (entry.isSymbolicLink || kind == unix_kind_link)
                return juce::Result::fail ("it holds a link: " + entry.filename);

            // Folders, files in folders, special files and other names are not part of a pack.
            if (path.containsChar ('/') || (kind != 0 && kind != unix_kind_regular) || ! is_valid_preset_name (path) || names.count (path) > 0)
                continue;

            const auto isPreset = has_preset_extension (path.toStdString());
            const auto isImage = ! haveImage && has_image_extension (path) && path.upToLastOccurrenceOf (".", false, false) == packName;
            if (! isPreset && ! isImage)
                continue;

            const auto cap = isPreset ? limits.preset_bytes : limits.image_bytes;
            if (entry.uncompressedSize > cap)
                return juce::Result::fail (entry.filename + " is larger than " + juce::String (cap) + " bytes");
            total += entry.uncompressedSize;
            if (total > limits.total_bytes)
                return juce::Result::fail ("it unpacks to more than " + juce::String (limits.total_bytes) + " bytes");

            names.insert (path);
            haveImage = haveImage || isImage;
            taken.push_back ({ i, path, cap, isImage });
        }
        return juce::Result::ok();
    }

    /** Inflates one entry into a new file, counting what comes out: the sizes in the archive are
        only claims, and an entry that inflates past its cap or to another size than it claims is
        refused. */
    juce::Result extract_entry (juce::ZipFile& zip, const TakenEntry& entry, const juce::File& target, int64_t& total, int64_t totalCap)
    {
        std::unique_ptr<juce::InputStream> input (zip.createStreamForEntry (entry.index));
        if (input == nullptr)
            return juce::Result::fail (entry.name + " can't be read");
        juce::FileOutputStream output (target);
        if (output.failedToOpen())
            return juce::Result::fail (entry.name + " can't be written: " + output.getStatus().getErrorMessage());

        std::vector<char> chunk (copy_chunk_bytes);
        int64_t size = 0;
        for (;;)
        {
            const auto numRead = input->read (chunk.data(), (int) chunk.size());
            if (numRead <= 0)
                break;
            size += numRead;
            total += numRead;
            if (size > entry.cap)
                return juce::Result::fail (entry.name + " unpacks to more than " + juce::String (entry.cap) + " bytes");
            if (total > totalCap)
                return juce::Result::fail ("it unpacks to more than " + juce::String (totalCap) + " bytes");
            if (! output.write (chunk.data(), (size_t) numRead))
                return juce::Result::fail (entry.name + " can't be written: " + output.getStatus().getErrorMessage());
        }
        output.flush();
        if (output.getStatus().failed())
            return juce::Result::fail (entry.name + " can't be written: " + output.getStatus().getErrorMessage());
        if (size != zip.getEntry (entry.index)->uncompressedSize)
            return juce::Result::fail (entry.name + " is damaged");
        return juce::Result::ok();
    }

    bool has_readable_preset (const std::vector<juce::File>& presets)
    {
        chowdsp::ChainedArenaAllocator arena { 4096 };
        for (const auto& file : presets)
        {
            try
            {
                PresetDatabase::PresetInfo info;
                load_preset_info (file, info, arena);
                return true;
            }
            catch (const std::exception&)
            {
            }
        }
        return false;
    }

    /** Puts the new pack folder in place of the old one, if any. The old one is first moved aside
        into the scratch folder and moved back when the new one cannot take its place. */
    juce::Result swap_in (const juce::File& newPack, const juce::File& packFolder, ScratchFolder& scratch)
    {
        std::error_code error;
        const auto hadOld = std::filesystem::exists (std::filesystem::symlink_status (pack_archive_reader_path_of (packFolder), error));
        const auto aside = pack_archive_reader_path_of (scratch.folder.getChildFile ("replaced"));
        if (hadOld)
        {
            std::filesystem::rename (pack_archive_reader_path_of (packFolder), aside, error);
            if (error)
                return juce::Result::fail ("the pack " + packFolder.getFileName() + " can't be replaced: " + juce::String (error.message()));
        }

        std::filesystem::rename (pack_archive_reader_path_of (newPack), pack_archive_reader_path_of (packFolder), error);
        if (error)
        {
            const auto message = juce::String (error.message());
            if (hadOld)
            {
                std::filesystem::rename (aside, pack_archive_reader_path_of (packFolder), error);
                if (error)
                {
                    scratch.keep = true;
                    return juce::Result::fail ("the pack can't be put in place (" + message + "); the old one is kept in " + scratch.folder.getFullPathName());
                }
            }
            return juce::Result::fail ("the pack can't be put in place: " + message);
        }
        return juce::Result::ok();
    }
} // namespace

juce::Result import_pack_archive (const juce::File& archive, const PackArchiveLimits& limits, juce::String* imageRefusal)
{
    const auto packName = archive.getFileName().upToLastOccurrenceOf (".", false, false);
    if (const auto check = check_pack_name (packName); check.failed())
        return check;
    const auto packFolder = pack_folder_for_name (packName);
    if (! packFolder.has_value())
        return juce::Result::fail ("\"" + packName + "\" can't name a pack folder");

    auto stream = std::make_unique<RegularFileInputStream> (archive, limits.archive_bytes);
    if (! stream->openedOk())
        return stream->getStatus();
    juce::ZipFile zip (*stream);

    std::vector<TakenEntry> taken;
    if (const auto chosen = choose_entries (zip, packName, limits, taken); chosen.failed())
        return chosen;

    ScratchFolder scratch;
    if (const auto made = make_scratch_folder (scratch); made.failed())
        return made;
    const auto newPack = scratch.folder.getChildFile ("pack");
    if (const auto made = newPack.createDirectory(); made.failed())
        return made;

    std::vector<juce::File> presets;
    std::optional<juce::File> image;
    int64_t total = 0;
    for (const auto& entry : taken)
    {
        const auto target = (entry.image ? scratch.folder : newPack).getChildFile (entry.name);
        if (const auto extracted = extract_entry (zip, entry, target, total, limits.total_bytes); extracted.failed())
            return extracted;
        if (entry.image)
            image = target;
        else
            presets.push_back (target);
    }

    if (! has_readable_preset (presets))
        return juce::Result::fail ("it holds no preset");

    folders::preset_root().createDirectory();
    if (const auto swapped = swap_in (newPack, *packFolder, scratch); swapped.failed())
        return swapped;

    if (image.has_value())
        if (const auto copied = copy_pack_image (*image, packName, limits.image_bytes); copied.failed())
        {
            chowdsp::log ("Image of imported pack {} not copied: {}", packName, copied.getErrorMessage());
            if (imageRefusal != nullptr)
                *imageRefusal = copied.getErrorMessage();
        }
    return juce::Result::ok();
}
} // namespace vamba::presets
