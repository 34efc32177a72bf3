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
#include "presets/file_system.h"
#include "presets/folder_listing.h"
#include "presets/import_folders.h"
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

    /** An entry that becomes a file of the pack: a preset or the pack image. */
    struct TakenEntry
    {
        int index;
        juce::String name;
        int64_t cap;
        bool image;
    };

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
        bool haveImage = false, havePreset = false;
        int64_t total = 0;
        // The folders holding preset files below the top level: an archive zipped with its folder
        // around the presets is told apart from one without any preset.
        std::set<juce::String> presetFolders;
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
            const auto regular = kind == 0 || kind == unix_kind_regular;
            if (path.containsChar ('/'))
            {
                if (regular && has_preset_extension (path.fromLastOccurrenceOf ("/", false, false).toStdString()))
                    presetFolders.insert (path.upToFirstOccurrenceOf ("/", false, false));
                continue;
            }
            if (! regular || ! is_valid_preset_name (path) || names.count (path) > 0)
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
            havePreset = havePreset || isPreset;
            taken.push_back ({ i, path, cap, isImage });
        }
        if (! havePreset && presetFolders.size() == 1)
            return juce::Result::fail ("its presets are inside the folder " + *presetFolders.begin() + "/: a pack archive holds them at its top level");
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

    bool import_stopped (const std::atomic<bool>* stop)
    {
        return stop != nullptr && stop->load (std::memory_order_acquire);
    }

    /** Puts the new pack folder in place of the old one, if any. The new pack first moves into a
        staging folder beside its place (copied there when the scratch folder is on another file
        system than the preset root), so that the old pack, kept until then, only moves within its
        own folder: aside into the staging folder, and back when the new one cannot take its place. */
    juce::Result swap_in (const juce::File& newPack, const juce::File& packFolder, const PackImportControl& control)
    {
        ImportFolder staging;
        if (const auto made = staging.make (packFolder.getParentDirectory(), import_staging_prefix); made.failed())
            return made;

        const auto incoming = staging.folder.getChildFile ("pack");
        if (const auto moved = rename_entry (newPack, incoming); moved == std::errc::cross_device_link)
        {
            if (const auto copied = copy_folder_files (newPack, incoming, control.stop); copied.failed())
                return copied;
        }
        else if (moved)
        {
            return juce::Result::fail ("the pack can't be put in place: " + juce::String (moved.message()));
        }
        if (import_stopped (control.stop))
            return juce::Result::fail ("the import was stopped");

        const auto hadOld = something_stands_at (packFolder);
        const auto aside = staging.folder.getChildFile ("replaced").getChildFile (packFolder.getFileName());
        if (hadOld)
        {
            aside.getParentDirectory().createDirectory();
            if (const auto moved = rename_entry (packFolder, aside))
                return juce::Result::fail ("the pack " + packFolder.getFileName() + " can't be replaced: " + juce::String (moved.message()));
        }

        if (const auto moved = rename_entry (incoming, packFolder))
        {
            const auto message = juce::String (moved.message());
            if (hadOld)
            {
                // Back under its own name, or a free one beside it when something took the name meanwhile.
                const auto back = put_back_pack (aside, packFolder.getParentDirectory());
                if (! back.has_value())
                {
                    staging.keep = true; // the next start tries again
                    return juce::Result::fail ("the pack can't be put in place (" + message + "); the old one is kept in " + aside.getFullPathName());
                }
                if (*back != packFolder)
                {
                    if (control.put_back != nullptr)
                        *control.put_back = pack_put_back (packFolder, *back);
                    return juce::Result::fail ("the pack can't be put in place (" + message + "); the old one is now named \"" + back->getFileName() + "\"");
                }
            }
            return juce::Result::fail ("the pack can't be put in place: " + message);
        }
        return juce::Result::ok(); // the staging folder goes, with the replaced pack
    }

    /** Extracts the taken entries into the scratch folder, checks them and swaps the new pack in. */
    juce::Result install_extracted (juce::ZipFile& zip, const std::vector<TakenEntry>& taken, const juce::File& packFolder, ImportFolder& scratch, const juce::File& scratchParent,
                          const PackArchiveLimits& limits, juce::String* imageRefusal, const PackImportControl& control)
    {
        if (const auto made = scratch.make (scratchParent, import_scratch_prefix); made.failed())
            return made;
        const auto newPack = scratch.folder.getChildFile ("pack");
        if (const auto made = newPack.createDirectory(); made.failed())
            return made;

        std::vector<juce::File> presets;
        std::optional<juce::File> image;
        int64_t total = 0;
        for (const auto& entry : taken)
        {
            if (import_stopped (control.stop))
                return juce::Result::fail ("the import was stopped");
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

        // Asked about before the import started, or not at all when there was no such pack then.
        if (! control.replace_existing && something_stands_at (packFolder))
            return juce::Result::fail ("a pack named \"" + packFolder.getFileName() + "\" already exists");

        folders::preset_root().createDirectory();
        if (const auto swapped = swap_in (newPack, packFolder, control); swapped.failed())
            return swapped;

        const auto packName = packFolder.getFileName();
        if (image.has_value())
            if (const auto copied = copy_pack_image (*image, packName, limits.image_bytes); copied.failed())
            {
                chowdsp::log ("Image of imported pack {} not copied: {}", packName, copied.getErrorMessage());
                if (imageRefusal != nullptr)
                    *imageRefusal = copied.getErrorMessage();
            }
        return juce::Result::ok();
    }

    /** The pack an archive installs, named by the archive's file name without its extension, and
        its folder; a name that can't name a pack folder refuses the archive. */
    juce::Result pack_of (const juce::File& archive, juce::String& packName, juce::File& packFolder)
    {
        packName = archive.getFileName().upToLastOccurrenceOf (".", false, false);
        if (const auto check = check_pack_name (packName); check.failed())
            return check;
        const auto folder = pack_folder_for_name (packName);
        if (! folder.has_value())
            return juce::Result::fail ("\"" + packName + "\" can't name a pack folder");
        packFolder = *folder;
        return juce::Result::ok();
    }

    /** An archive opened for reading, its pack named and the entries it would install chosen. */
    struct Opened_Archive
    {
        juce::Result open (const juce::File& archive, const PackArchiveLimits& limits)
        {
            if (const auto named = pack_of (archive, packName, packFolder); named.failed())
                return named;
            stream = std::make_unique<RegularFileInputStream> (archive, limits.archive_bytes);
            if (! stream->openedOk())
                return stream->getStatus();
            zip = std::make_unique<juce::ZipFile> (*stream);
            return choose_entries (*zip, packName, limits, taken);
        }

        juce::String packName;
        juce::File packFolder;
        std::unique_ptr<RegularFileInputStream> stream;
        std::unique_ptr<juce::ZipFile> zip; // reads `stream`, so goes first
        std::vector<TakenEntry> taken;
    };
} // namespace

juce::Result check_pack_archive (const juce::File& archive, const PackArchiveLimits& limits)
{
    Opened_Archive opened;
    return opened.open (archive, limits);
}

juce::Result import_pack_archive (const juce::File& archive, const PackArchiveLimits& limits, juce::String* imageRefusal, const PackImportControl& control)
{
    Opened_Archive opened;
    if (const auto chosen = opened.open (archive, limits); chosen.failed())
        return chosen;

    auto result = juce::Result::ok();
    {
        ImportFolder scratch;
        result = install_extracted (*opened.zip, opened.taken, opened.packFolder, scratch, import_scratch_parent(), limits, imageRefusal, control);
    }
    remove_empty_scratch_parent();
    return result;
}
} // namespace vamba::presets
