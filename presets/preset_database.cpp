#include "presets/preset_database.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include <juce_events/juce_events.h>

#include "core/atomic_file.h"
#include "core/file_limits.h"
#include "core/json_utils.h"
#include "core/regular_file.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/file_system.h"
#include "presets/folder_listing.h"
#include "presets/import_folders.h"
#include "presets/metadata_lock.h"
#include "presets/preset_metadata.h"
#include "presets/thumbnail_index.h"
#include "presets/waiting_metadata.h"

namespace vamba::presets
{
namespace
{
    using PackInfo = PresetDatabase::PackInfo;
    using PresetInfo = PresetDatabase::PresetInfo;

    constexpr std::string_view factory_pack_name = "Factory";
    constexpr std::string_view voice_presets_folder = "Voice Presets";

    std::string_view copy_to_arena (chowdsp::ChainedArenaAllocator& arena, std::string_view text)
    {
        auto* bytes = static_cast<char*> (arena.allocate_bytes (text.size(), 1));
        if (! text.empty())
            std::memcpy (bytes, text.data(), text.size());
        return { bytes, text.size() };
    }

    /** Zeroed records from the arena, constructed in place. */
    template <typename Record>
    std::span<Record> allocate_records (chowdsp::ChainedArenaAllocator& arena, size_t count)
    {
        auto* records = arena.allocate<Record> (count, 8);
        for (size_t i = 0; i < count; ++i)
            new (records + i) Record {};
        return { records, count };
    }

    /** Byte order of the names (unsigned bytes: std::string_view compares like memcmp). */
    bool name_before (std::string_view a, std::string_view b) { return a < b; }

    bool pack_before (std::string_view a, std::string_view b)
    {
        const auto aFactory = a == factory_pack_name;
        const auto bFactory = b == factory_pack_name;
        if (aFactory != bFactory)
            return aFactory;
        return name_before (a, b);
    }

    /** The default pack image, read at most once per rescan and only when a pack needs it. */
    class DefaultThumbnail
    {
    public:
        explicit DefaultThumbnail (const juce::File& thumbnailsFolder) : file (thumbnailsFolder.getChildFile ("_DEFAULT.png")) {}

        /** Copies the default image to the target; nothing when there is none to copy. */
        void copy_to (const juce::File& target)
        {
            if (! read)
            {
                read = true;
                if (file.exists())
                    if (const auto result = read_regular_file (file, file_limits::image_bytes, image); result.failed())
                        chowdsp::log ("Default pack image not used: {}", result.getErrorMessage());
            }
            if (! image.isEmpty())
                write_file_atomically (target, image.getData(), image.getSize());
        }

    private:
        juce::File file;
        juce::MemoryBlock image;
        bool read = false;
    };

    /** The pack's image in the thumbnails folder: PNG, then JPEG, then JPG named after the pack;
        failing those a copy of the default image, taken whether or not the copy worked. Empty when
        the pack's name cannot name a file of that folder. */
    juce::String image_for_pack (const juce::String& packName, const ThumbnailIndex& thumbnails, const juce::File& thumbnailsFolder, DefaultThumbnail& fallbackImage)
    {
        if (const auto image = thumbnails.find (packName))
            return image->getFullPathName();

        const auto fallback = child_inside (thumbnailsFolder, packName + ".png");
        if (! fallback.has_value())
        {
            chowdsp::log ("No image for a pack whose name leads outside the thumbnails folder: {}", packName);
            return {};
        }
        // Whatever stands there already (a link, a FIFO, a file the browser refuses) is left as
        // it is: the browser shows the pack without an image rather than the scan replacing it.
        if (! something_stands_at (*fallback))
            fallbackImage.copy_to (*fallback);
        return fallback->getFullPathName();
    }

    void chain_packs (std::span<PackInfo> packs)
    {
        for (size_t i = 0; i + 1 < packs.size(); ++i)
        {
            packs[i].next = &packs[i + 1];
            packs[i + 1].previous = &packs[i];
        }
    }

    void chain_presets (std::span<PresetInfo> presets)
    {
        for (size_t i = 0; i + 1 < presets.size(); ++i)
        {
            presets[i].next = &presets[i + 1];
            presets[i + 1].previous = &presets[i];
        }
    }

    void log_corrupt_file (std::string_view path, std::string_view error)
    {
        chowdsp::log ("Failed to scan corrupt preset file: {}, Error: {}", path, error);
    }

    void fill_initial_preset (PackInfo& initPack, const std::optional<CatalogueSnapshot::Preset>& file, chowdsp::ChainedArenaAllocator& arena, const nlohmann::json& metadata)
    {
        if (! file.has_value())
        {
            chowdsp::log ("WARNING: INIT preset is missing!");
            return;
        }

        auto presets = allocate_records<PresetInfo> (arena, 1);
        auto& preset = presets[0];
        preset.pack = &initPack;
        preset.path = copy_to_arena (arena, std::string_view { file->path });
        preset.file_identity = file->identity;
        initPack.presets = presets;

        if (file->header_read)
        {
            preset.name = copy_to_arena (arena, std::string_view { file->name });
            preset.preset_id = copy_to_arena (arena, std::string_view { file->preset_id });
        }
        else
        {
            // Listed all the same, without name or identifier.
            log_corrupt_file (file->path, file->error);
        }
        preset.colour = stored_colour (metadata, preset.path);
        preset.recorded_colour = preset.colour;
    }

    /** The presets whose header was read, in preset order; the others are logged and left out. */
    void fill_pack_presets (PackInfo& pack, const std::vector<CatalogueSnapshot::Preset>& files, chowdsp::ChainedArenaAllocator& arena, const nlohmann::json& metadata)
    {
        auto presets = allocate_records<PresetInfo> (arena, files.size());
        size_t count = 0;
        for (const auto& file : files)
        {
            if (! file.header_read)
            {
                log_corrupt_file (file.path, file.error);
                continue;
            }
            auto& preset = presets[count++];
            preset.pack = &pack;
            preset.path = copy_to_arena (arena, std::string_view { file.path });
            preset.name = copy_to_arena (arena, std::string_view { file.name });
            preset.preset_id = copy_to_arena (arena, std::string_view { file.preset_id });
            preset.file_identity = file.identity;
            preset.colour = stored_colour (metadata, preset.path);
            preset.recorded_colour = preset.colour;
        }

        auto kept = presets.first (count);
        std::sort (kept.begin(), kept.end(), [] (const PresetInfo& a, const PresetInfo& b) { return name_before (a.name, b.name); });
        chain_presets (kept);
        pack.presets = kept;
    }

    CatalogueSnapshot::Preset read_preset_file (const juce::File& file);

    std::string trimmed_header_line (const std::string& line)
    {
        const auto isSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
        const auto first = std::find_if_not (line.begin(), line.end(), isSpace);
        const auto last = std::find_if_not (line.rbegin(), line.rend(), isSpace).base();
        return first < last ? std::string { first, last } : std::string {};
    }

    bool starts_with (const std::string& text, std::string_view prefix)
    {
        return text.size() >= prefix.size() && std::string_view { text }.substr (0, prefix.size()) == prefix;
    }

    /** The value of a header line as the writer puts it, `"key": "text",`, with the text's JSON
        escapes decoded, so a name holding quotes, commas or backslashes reads as it was saved.
        A line of another form (written by hand) is read the old way: trimmed, every double quote
        and comma removed, then "key: " and the rest. Nothing when the line has neither form. */
    std::optional<std::string> header_value (const std::string& line, std::string_view key)
    {
        const auto text = trimmed_header_line (line);
        if (starts_with (text, "\"" + std::string { key } + "\":"))
        {
            const auto withoutComma = text.back() == ',' ? text.substr (0, text.size() - 1) : text;
            try
            {
                const auto member = chowdsp::JSONUtils::parse ("{" + withoutComma + "}");
                if (member.size() == 1 && member.begin().value().is_string())
                    return member.begin().value().get<std::string>();
            }
            catch (const std::exception&)
            {
            }
        }

        std::string stripped;
        for (const auto c : text)
            if (c != '"' && c != ',')
                stripped += c;
        const auto prefix = std::string { key } + ": ";
        if (! starts_with (stripped, prefix))
            return std::nullopt;
        return stripped.substr (prefix.size());
    }
} // namespace

PresetDatabase::PresetDatabase()
{
    // A tag set in one window must survive a crash and another window's writes: it goes to the
    // file when it is set, not when the catalogue is next rescanned.
    preset_info_changed.connect ([this] (const PresetInfo& preset) {
        record_colour_edit (preset);
        write_metadata();
    });
}

PresetDatabase::~PresetDatabase()
{
    pending_write.cancel();
    try
    {
        // The window is gone by now: a short wait for another program's turn costs nobody a frozen
        // screen, and spares the changes a night in a file of their own.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) end_lock_wait_ms;
        auto written = save_preset_metadata (*this);
        // Changes kept by earlier runs stay where they are: only this run's own are worth the wait.
        while (written == MetadataWrite::waits_for_lock && ! unwritten_changes.empty() && juce::Time::getMillisecondCounter() < deadline)
        {
            juce::Thread::sleep (lock_retry_during_end_ms);
            written = save_preset_metadata (*this);
        }
        if (written == MetadataWrite::waits_for_lock || written == MetadataWrite::failed)
            keep_unwritten_changes();
    }
    catch (...)
    {
    }
}

void PresetDatabase::keep_unwritten_changes()
{
    if (unwritten_changes.empty())
        return;
    juce::File kept;
    if (const auto result = keep_waiting_changes (unwritten_changes, kept); result.failed())
    {
        chowdsp::log_warning ("Preset metadata changes lost: they can't be kept for the next start: {}: {}",
                              result.getErrorMessage(), preset_metadata_file().getParentDirectory().getFullPathName());
        return;
    }
    chowdsp::log ("Preset metadata changes kept for the next start: {}", kept.getFullPathName());
    unwritten_changes.clear();
}

void PresetDatabase::record_colour_edit (const PresetInfo& preset)
{
    if (preset.colour == preset.recorded_colour)
        return;
    preset.recorded_colour = preset.colour;
    // A record of a scan older than the disk (its pack renamed or removed by another window) has
    // nothing left to tag.
    if (std::filesystem::path path { std::string (preset.path) }; path.is_absolute() && nothing_stands_at (path))
        return;
    nlohmann::json colour;
    to_json (colour, preset.colour);
    unwritten_changes.push_back ({ MemberSet { std::string (preset.path), std::string (colour_tag), std::move (colour) }, next_change_time() });
}

int64_t PresetDatabase::next_change_time() const
{
    // Never before the change made last, even when the clock is set back: the stamps order the
    // changes of several runs, and must keep this one's in the order it made them. And after every
    // change kept by an earlier run that this one has read, whose clock may have been ahead: a
    // change made now is newer than any of them, and must not be undone by one.
    auto stamp = (int64_t) juce::Time::currentTimeMillis();
    if (! unwritten_changes.empty())
        stamp = std::max (stamp, unwritten_changes.back().made_at);
    // At the largest time there is no later one: the same stamp puts the kept change first.
    if (const auto kept = latest_waiting_change_read())
        stamp = std::max (stamp, *kept == std::numeric_limits<int64_t>::max() ? *kept : *kept + 1);
    return stamp;
}

void PresetDatabase::record_colour_edits()
{
    for (const auto& pack : packs)
        for (const auto& preset : pack.presets)
            record_colour_edit (preset);
}

void PresetDatabase::write_metadata (std::shared_ptr<const KnownPaths> known)
{
    const auto written = known != nullptr ? save_preset_metadata (*this, *known) : save_preset_metadata (*this);
    // A write already waiting to run carries these edits too.
    if (written != MetadataWrite::waits_for_lock || pending_write.pending())
        return;
    pending_write = Later_Call::after_delay (lock_retry_ms, [this, known] { write_metadata (known); });
}

void PresetDatabase::carry_metadata (const juce::File& from, const juce::File& to)
{
    if (from == to)
        return;
    carry (FolderMove { from.getFullPathName().toStdString(), to.getFullPathName().toStdString(), std::nullopt });
}

void PresetDatabase::carry_pack_metadata (const juce::File& from, const juce::File& to, const std::vector<juce::String>& names)
{
    if (from == to)
        return;
    std::vector<std::string> onlyNames;
    onlyNames.reserve (names.size());
    for (const auto& name : names)
        onlyNames.push_back (name.toStdString());
    carry (FolderMove { from.getFullPathName().toStdString(), to.getFullPathName().toStdString(), std::move (onlyNames) });
}

void PresetDatabase::carry (FolderMove move)
{
    // Edits made in place before the move are older than it: recorded first, at their old paths.
    record_colour_edits();
    unwritten_changes.push_back ({ move, next_change_time() });
    folder_moved (move);
    write_metadata();
}

bool PresetDatabase::is_current (const PackInfo* pack) const noexcept
{
    return pack != nullptr && ! packs.empty() && pack >= packs.data() && pack < packs.data() + packs.size();
}

bool PresetDatabase::is_current (const PresetInfo* preset) const noexcept
{
    for (const auto& pack : packs)
        if (! pack.presets.empty() && preset >= pack.presets.data() && preset < pack.presets.data() + pack.presets.size())
            return true;
    return false;
}

void PresetDatabase::load_from_directory (const juce::File& root)
{
    // Edits not written yet (a failed write, a record changed without announcing it) are written
    // before the records that hold them are replaced, and before the file is read.
    write_metadata();
    build_records (read_catalogue (root));
}

void PresetDatabase::apply_catalogue (CatalogueSnapshot snapshot)
{
    write_metadata();
    auto listed = std::make_shared<KnownPaths>();
    if (! build_records (std::move (snapshot), listed.get()))
        return;
    pending_write = Later_Call::after_waiting_events ([this, listed] { write_metadata (listed); });
}

bool PresetDatabase::build_records (CatalogueSnapshot snapshot, KnownPaths* listedWrite)
{
    if (snapshot.failure.has_value())
    {
        // Only running out of memory gets here; the previous catalogue stays.
        chowdsp::log ("Error scanning presets: {}", *snapshot.failure);
        return false;
    }

    try
    {
        // The records follow the file as it stands now, with the changes not in it yet (their
        // write waits for the lock or failed) laid over it in their order.
        record_colour_edits();
        if (FileStamp::of (preset_metadata_file()) != snapshot.metadata_stamp)
            snapshot.metadata = read_preset_metadata();
        const auto withUnwritten = metadata_with_unwritten_changes (*this, snapshot.metadata);
        const auto& metadata = withUnwritten.has_value() ? *withUnwritten : snapshot.metadata;

        // The scan before the current one is superseded twice over: its memory takes the new scan.
        auto& next = arenas[1 - current_arena];
        next.clear();
        auto newPacks = scan_packs (snapshot, next, metadata);
        fill_initial_preset (newPacks[0], snapshot.initial_preset, next, metadata);
        for (size_t i = 1; i < newPacks.size(); ++i)
            fill_pack_presets (newPacks[i], snapshot.packs[i - 1].presets, next, metadata);

        if (newPacks.size() > 1)
            for (auto& pack : newPacks.subspan (1))
                if (pack.name != factory_pack_name)
                    pack.user_pack = true;

        packs = newPacks;
        current_arena = 1 - current_arena;
        pending_write.cancel();
        stored_metadata = std::move (snapshot.metadata);
    }
    catch (const std::exception& e)
    {
        chowdsp::log ("Error scanning presets: {}", e.what());
        return false;
    }
    catch (...)
    {
        chowdsp::log ("Error scanning presets: unknown exception");
        return false;
    }

    if (listedWrite == nullptr)
        write_metadata (std::make_shared<const KnownPaths> (std::move (snapshot.known_paths)));
    database_changed();
    if (listedWrite != nullptr)
        *listedWrite = std::move (snapshot.known_paths);
    return true;
}

FileStamp FileStamp::of (const juce::File& file)
{
    const auto path = to_std_path (file);
    std::error_code error;
    FileStamp stamp;
    stamp.exists = std::filesystem::exists (path, error);
    if (! stamp.exists)
        return stamp;
    stamp.modified = (int64_t) std::filesystem::last_write_time (path, error).time_since_epoch().count();
    stamp.size = std::filesystem::is_regular_file (path, error) ? std::filesystem::file_size (path, error) : 0;
    return stamp;
}

CatalogueSnapshot read_catalogue (const juce::File& root)
{
    CatalogueSnapshot snapshot;
    try
    {
        // Listed once: the tables are sized from this very listing, so a file that appears
        // meanwhile cannot push a record past their end.
        const auto listing = list_catalogue (root);
        snapshot.known_paths = listing.paths();
        // Stamped before it is read: a write in between makes the records phase read it again.
        snapshot.metadata_stamp = FileStamp::of (preset_metadata_file());
        snapshot.metadata = read_preset_metadata();

        const auto thumbnailsFolder = constants::getSettingsFolderPath().getChildFile ("thumbnails");
        const ThumbnailIndex thumbnails { thumbnailsFolder };
        DefaultThumbnail fallbackImage { thumbnailsFolder };
        snapshot.packs.reserve (listing.packs.size());
        for (const auto& listed : listing.packs)
        {
            auto& pack = snapshot.packs.emplace_back();
            const auto name = listed.folder.getFileName();
            pack.name = name.toStdString();
            pack.path = listed.folder.getFullPathName().toStdString();
            pack.read_failure = listed.failure.toStdString();
            pack.image_path = image_for_pack (name, thumbnails, thumbnailsFolder, fallbackImage).toStdString();
        }
        std::sort (snapshot.packs.begin(), snapshot.packs.end(), [] (const CatalogueSnapshot::Pack& a, const CatalogueSnapshot::Pack& b) { return pack_before (a.name, b.name); });

        if (const auto initial = constants::getSettingsFolderPath().getChildFile ("INIT.orvelo"); initial.existsAsFile())
            snapshot.initial_preset = read_preset_file (initial);
        for (auto& pack : snapshot.packs)
        {
            const auto& files = listing.presets_of (pack.path);
            pack.presets.reserve (files.size());
            for (const auto& file : files)
                pack.presets.push_back (read_preset_file (file));
        }
    }
    catch (const std::exception& e)
    {
        snapshot.failure = e.what();
    }
    catch (...)
    {
        snapshot.failure = "unknown exception";
    }
    return snapshot;
}

size_t CatalogueListing::entries() const
{
    size_t count = packs.size() + 2; // the INIT pack and its preset
    for (const auto& pack : packs)
        count += pack.presets.size();
    return count;
}

KnownPaths CatalogueListing::paths() const
{
    KnownPaths known;
    known.root = root.getFullPathName().toStdString();
    known.root_read_whole = root_failure.isEmpty();
    known.listed.reserve (entries());
    for (const auto& pack : packs)
    {
        const auto folder = pack.folder.getFullPathName().toStdString();
        known.listed.insert (folder);
        if (pack.failure.isEmpty())
            known.packs_read_whole.insert (folder);
        for (const auto& preset : pack.presets)
            known.listed.insert (preset.getFullPathName().toStdString());
        for (const auto& preset : pack.unread_presets)
            known.listed.insert (preset.getFullPathName().toStdString());
    }
    // Listed but not read whole: every entry below such a place is kept.
    for (const auto& place : set_aside)
        known.listed.insert (place.getFullPathName().toStdString());

    const auto initial = constants::getSettingsFolderPath().getChildFile ("INIT.orvelo");
    known.initial_preset = initial.getFullPathName().toStdString();
    // Only a settings folder that says the file is not there makes it gone.
    struct stat info {};
    if (::stat (known.initial_preset.c_str(), &info) == 0)
    {
        if (S_ISREG (info.st_mode))
            known.listed.insert (known.initial_preset);
        else
            known.initial_preset_gone = true;
    }
    else
    {
        known.initial_preset_gone = errno == ENOENT || errno == ENOTDIR;
    }
    return known;
}

const std::vector<juce::File>& CatalogueListing::presets_of (std::string_view packPath) const
{
    static const std::vector<juce::File> none;
    const auto pack = by_path.find (std::string { packPath });
    return pack == by_path.end() ? none : packs[pack->second].presets;
}

namespace
{
    void warn_unread_pack (const juce::File& folder, const juce::String& reason)
    {
        chowdsp::log_warning ("Can't read pack {}: {}; the colour tags of its presets are kept", folder.getFullPathName(), reason);
    }

    /** The own places of the packs set aside in an import's staging folder ("replaced/<name>"). */
    void note_set_aside_packs (const juce::File& staging, const juce::File& root, std::vector<juce::File>& places)
    {
        std::error_code error;
        for (std::filesystem::directory_iterator it { to_std_path (staging.getChildFile ("replaced")), error }, end; ! error && it != end; it.increment (error))
            if (const auto place = child_inside (root, to_juce_file (it->path()).getFileName()))
                places.push_back (*place);
    }
} // namespace

CatalogueListing list_catalogue (const juce::File& root)
{
    CatalogueListing listing;
    listing.root = root;
    const auto folders = read_folder (root, EntryKind::folders);
    if (! folders.read_whole())
    {
        listing.root_failure = folders.failure;
        chowdsp::log_warning ("Can't read the preset folder {}: {}; every colour tag is kept", root.getFullPathName(), folders.failure);
    }

    const auto addPack = [&listing] (CatalogueListing::Pack pack)
    {
        if (pack.folder.getFileName().toStdString() == voice_presets_folder)
            return;
        if (pack.failure.isNotEmpty())
            warn_unread_pack (pack.folder, pack.failure);
        listing.by_path.emplace (pack.folder.getFullPathName().toStdString(), listing.packs.size());
        listing.packs.push_back (std::move (pack));
    };
    for (const auto& folder : folders.entries)
    {
        if (is_import_staging_folder (folder))
        {
            note_set_aside_packs (folder, root, listing.set_aside);
            continue;
        }
        auto presets = read_folder (folder, EntryKind::regular_files, has_preset_extension);
        std::vector<juce::File> unread;
        for (const auto& entry : presets.unknown)
            unread.push_back (entry.file);
        addPack ({ folder, std::move (presets.entries), std::move (unread), presets.failure });
    }
    // A link to a pack on a drive that is away: a pack that can't be read, not one that is gone.
    for (const auto& entry : folders.unknown)
        addPack ({ entry.file, {}, {}, entry.reason });
    return listing;
}

std::span<PresetDatabase::PackInfo> scan_packs (const CatalogueSnapshot& snapshot, chowdsp::ChainedArenaAllocator& arena, const nlohmann::json& metadata)
{
    auto packs = allocate_records<PackInfo> (arena, snapshot.packs.size() + 1);
    for (size_t i = 0; i < snapshot.packs.size(); ++i)
    {
        const auto& folder = snapshot.packs[i];
        auto& pack = packs[i + 1];
        pack.name = copy_to_arena (arena, std::string_view { folder.name });
        pack.path = copy_to_arena (arena, std::string_view { folder.path });
        pack.user_pack = stored_user_pack (metadata, pack.path);
        pack.read_failure = copy_to_arena (arena, std::string_view { folder.read_failure });
        pack.image_path = copy_to_arena (arena, std::string_view { folder.image_path });
    }
    chain_packs (packs);
    return packs;
}

namespace
{
    /** Lines 1 to 4 of a preset file, and the file they were read from. */
    struct HeaderLines
    {
        std::string lines[4];
        FileIdentity identity;
    };

    struct PresetHeader
    {
        std::string name, preset_id;
    };

    HeaderLines read_header_lines (const juce::File& file)
    {
        // Four lines, each up to its line feed. Only a regular file within the preset size cap is
        // read: a FIFO or a device would block the scan or never end.
        HeaderLines header;
        RegularFileInputStream stream (file, file_limits::preset_bytes);
        if (! stream.openedOk())
            throw std::runtime_error (stream.getStatus().getErrorMessage().toStdString());
        // Of the descriptor read: a file renamed over the path after the open is not the one listed.
        header.identity = identity_from (stream.fileInfo());

        // The header lines of a real preset are short; a file that has none (or a device that
        // never ends) is read no further than this.
        constexpr int maxHeaderBytes = 1 << 20;
        char buffer[4096];
        size_t line = 0;
        int total = 0;
        while (line < 4 && total < maxHeaderBytes)
        {
            const auto numRead = stream.read (buffer, (int) sizeof (buffer));
            if (numRead <= 0)
                break;
            total += numRead;
            for (int i = 0; i < numRead && line < 4; ++i)
            {
                if (buffer[i] == '\n')
                    ++line;
                else
                    header.lines[line] += buffer[i];
            }
        }
        return header;
    }

    PresetHeader parse_header (const HeaderLines& header, const juce::File& file)
    {
        const auto name = header_value (header.lines[1], "name");
        const auto plugin = header_value (header.lines[2], "plugin");
        const auto id = header_value (header.lines[3], "preset_id");
        if (! name.has_value() || ! plugin.has_value() || ! id.has_value())
            throw std::runtime_error ("Failed to parse preset file: " + file.getFullPathName().toStdString());

        if (*plugin != "vamba")
            throw std::runtime_error ("Incorrect plugin tag: " + *plugin);
        return { std::move (*name), std::move (*id) };
    }

    CatalogueSnapshot::Preset read_preset_file (const juce::File& file)
    {
        CatalogueSnapshot::Preset preset;
        preset.path = file.getFullPathName().toStdString();
        try
        {
            const auto lines = read_header_lines (file);
            // Known even when the header is not: an INIT file is listed all the same.
            preset.identity = lines.identity;
            auto header = parse_header (lines, file);
            preset.name = std::move (header.name);
            preset.preset_id = std::move (header.preset_id);
            preset.header_read = true;
        }
        catch (const std::exception& e)
        {
            preset.error = e.what();
        }
        return preset;
    }
} // namespace

std::optional<FileIdentity> preset_file_identity (const juce::File& file)
{
    // stat follows a link as the scan's open does: both name the file that was read.
    struct stat info {};
    if (::stat (to_std_path (file).c_str(), &info) != 0)
        return std::nullopt;
    return identity_from (info);
}

void load_preset_info (const juce::File& file, PresetDatabase::PresetInfo& info, chowdsp::ChainedArenaAllocator& arena)
{
    const auto lines = read_header_lines (file);
    const auto header = parse_header (lines, file);
    info.name = copy_to_arena (arena, std::string_view { header.name });
    info.preset_id = copy_to_arena (arena, std::string_view { header.preset_id });
    info.file_identity = lines.identity;
}
} // namespace vamba::presets
