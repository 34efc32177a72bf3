#include "presets/preset_metadata.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/atomic_file.h"
#include "core/file_limits.h"
#include "core/json_utils.h"
#include "platform/file_errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/file_system.h"
#include "presets/metadata_lock.h"
#include "presets/preset_database.h"
#include "presets/waiting_metadata.h"

namespace vamba::presets
{
namespace
{
    const nlohmann::json* entry_for (const nlohmann::json& metadata, std::string_view path)
    {
        if (! metadata.is_object())
            return nullptr;
        const auto entry = metadata.find (std::string { path });
        if (entry == metadata.end() || ! entry->is_object())
            return nullptr;
        return &*entry;
    }

    /** Moves a file that could not be used out of the way of the next write, keeping any older copy. */
    void keep_as_backup (const juce::File& file)
    {
        if (! file.existsAsFile() || file.getSize() == 0)
            return;

        auto backup = file.getSiblingFile (file.getFileName() + ".bak");
        if (backup.exists())
            backup = backup.getNonexistentSibling();
        if (file.moveFileTo (backup))
            chowdsp::log ("Kept unreadable preset metadata as: {}", backup.getFullPathName());
    }
} // namespace

juce::File preset_metadata_file()
{
    return constants::getSettingsFolderPath().getChildFile ("custom_tags/presets_metadata.json");
}

bool is_valid_metadata_entry (const nlohmann::json& entry)
{
    if (! entry.is_object())
        return false;
    const auto flag = entry.find (std::string { pack_user_tag });
    return flag == entry.end() || flag->is_boolean();
}

namespace
{
    /** A file that is there but can't be opened now (no permission, a disk error) is not damage:
        nothing is written over it, and the changes wait for the next write. */
    void throw_unless_openable (const juce::File& file)
    {
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0)
        {
            ::close (fd);
            return;
        }
        if (const auto error = errno; error != ENOENT)
            throw std::runtime_error (file_errors::reason_for (error).toStdString() + ": " + file.getFullPathName().toStdString());
    }

    /** Whether a missing file is worth a log line: the scan's read says it; the write's read, which
        is about to make the file, does not repeat it. */
    enum class MissingFile
    {
        logged,
        quiet,
    };

    /** The document, or nothing when there is no file or it cannot be used (then set aside). */
    std::optional<nlohmann::json> read_metadata_document (MissingFile missing)
    {
        const auto file = preset_metadata_file();
        // Normal until the first colour tag or user pack is stored: nothing to read, nothing wrong.
        if (! file.exists())
        {
            if (missing == MissingFile::logged)
                chowdsp::log ("No preset metadata file yet: {}", file.getFullPathName());
            return std::nullopt;
        }

        try
        {
            throw_unless_openable (file);
        }
        catch (const std::exception& e)
        {
            // Out of reach for now, not damaged: left where it is, and not written over.
            chowdsp::log_warning ("Error loading preset metadata: {}", e.what());
            return std::nullopt;
        }

        try
        {
            // The program writes this file as UTF-16: bytes that are not Unicode text are damage, and
            // reading them as another encoding would silently lose the tags of non-ASCII paths.
            auto metadata = chowdsp::JSONUtils::fromFile (file, file_limits::metadata_bytes, chowdsp::JSONUtils::TextCheck::unicodeOnly);
            if (metadata.is_null())
                return nlohmann::json::object();
            if (! metadata.is_object())
                throw std::runtime_error ("unexpected layout in " + file.getFullPathName().toStdString() + ": not an object");

            // A damaged entry costs only its own pack's or preset's tag.
            size_t dropped = 0;
            for (auto entry = metadata.begin(); entry != metadata.end();)
            {
                if (is_valid_metadata_entry (*entry))
                {
                    ++entry;
                    continue;
                }
                entry = metadata.erase (entry);
                ++dropped;
            }
            if (dropped > 0)
                chowdsp::log ("Ignored {} malformed preset metadata entries in {}", dropped, file.getFullPathName());
            return metadata;
        }
        catch (const std::exception& e)
        {
            chowdsp::log ("Error loading preset metadata: {}", e.what());
        }
        catch (...)
        {
            chowdsp::log ("Error loading preset metadata: unknown exception");
        }

        keep_as_backup (file);
        return std::nullopt;
    }

    /** Whether a path may still name something; the INIT pack's empty key always does. A rescan's
        listing keeps what it saw; what it calls gone, or any path without a listing, is asked of
        the disk as it stands now: the listing may be older than a pack another window made. */
    bool metadata_path_exists (const std::string& path, const KnownPaths* known)
    {
        if (path.empty())
            return true;
        if (known != nullptr && ! known->known_gone (path))
            return true;
        return std::filesystem::path { path }.is_absolute() && ! nothing_stands_at (std::filesystem::path { path });
    }

    /** What a record gives the file: its value where the file has none, or, for a user pack's
        flag, always (every pack but "Factory" is one, whatever the file says). */
    struct RecordValue
    {
        std::string path;
        std::string_view member;
        nlohmann::json value;
        bool forced = false;
    };

    const nlohmann::json* member_of (const nlohmann::json& document, const std::string& path, std::string_view member)
    {
        const auto* entry = entry_for (document, path);
        if (entry == nullptr)
            return nullptr;
        const auto found = entry->find (std::string { member });
        return found == entry->end() ? nullptr : &*found;
    }

    bool adds_to (const nlohmann::json& document, const RecordValue& record)
    {
        const auto* stored = member_of (document, record.path, record.member);
        return stored == nullptr || (record.forced && *stored != record.value);
    }

    /** The values the current records add to the document, of records whose paths still name
        something: a record of a scan older than the disk (its pack renamed or removed since) has
        nothing left to tag. The disk is asked only about records that would add. */
    std::vector<RecordValue> record_values_adding_to (const nlohmann::json& document, const PresetDatabase& database, const KnownPaths* known)
    {
        std::vector<RecordValue> values;
        const auto consider = [&] (RecordValue record) {
            if (adds_to (document, record) && metadata_path_exists (record.path, known))
                values.push_back (std::move (record));
        };
        for (const auto& pack : database.packs)
        {
            consider ({ std::string { pack.path }, pack_user_tag, pack.user_pack, pack.user_pack });
            for (const auto& preset : pack.presets)
            {
                nlohmann::json colour;
                to_json (colour, preset.colour);
                consider ({ std::string { preset.path }, colour_tag, std::move (colour), false });
            }
        }
        return values;
    }

    void add_to (nlohmann::json& document, const RecordValue& record)
    {
        auto& entry = document[record.path];
        if (! entry.is_object())
            entry = nlohmann::json::object();
        entry[std::string { record.member }] = record.value;
    }

    /** The changes of earlier runs kept on disk and this instance's own, in the order made. */
    MetadataChanges every_unwritten_change (const std::vector<WaitingChanges>& waiting, const PresetDatabase& database)
    {
        std::vector<std::span<const MetadataChange>> sources;
        for (const auto& file : waiting)
            sources.emplace_back (file.changes);
        sources.emplace_back (database.unwritten_changes);
        return in_order_made (sources);
    }
} // namespace

nlohmann::json read_preset_metadata()
{
    return read_metadata_document (MissingFile::logged).value_or (nlohmann::json::object());
}

std::optional<nlohmann::json> metadata_with_unwritten_changes (const PresetDatabase& database, const nlohmann::json& stored)
{
    const auto waiting = read_waiting_changes();
    if (waiting.files.empty() && database.unwritten_changes.empty())
        return std::nullopt;

    auto metadata = stored;
    apply_metadata_changes (metadata, every_unwritten_change (waiting.files, database));
    return metadata;
}

bool stored_user_pack (const nlohmann::json& metadata, std::string_view path)
{
    if (const auto* entry = entry_for (metadata, path))
        if (const auto flag = entry->find (std::string { pack_user_tag }); flag != entry->end() && flag->is_boolean())
            return flag->get<bool>();
    return false;
}

PresetColourTag stored_colour (const nlohmann::json& metadata, std::string_view path)
{
    auto colour = PresetColourTag::grey;
    if (const auto* entry = entry_for (metadata, path))
        if (const auto tag = entry->find (std::string { colour_tag }); tag != entry->end())
            from_json (*tag, colour);
    return colour;
}

namespace
{
    /** The first failure of the run, kept until a window says it. */
    struct UnsaidWriteFailure
    {
        std::mutex lock;
        std::optional<juce::String> reason;
        bool happened = false;
    };

    UnsaidWriteFailure& unsaid_write_failure()
    {
        static UnsaidWriteFailure failure;
        return failure;
    }

    void note_metadata_write_failure (PresetDatabase& database, const juce::String& reason)
    {
        {
            auto& failure = unsaid_write_failure();
            const std::scoped_lock hold { failure.lock };
            if (failure.happened)
                return;
            failure.happened = true;
            failure.reason = reason;
        }
        database.metadata_write_failed();
    }

    /** Whether a write has anything to do: changes waiting (this instance's or an earlier run's),
        records the file lacks or forced flags it contradicts, or, after a rescan, entries of packs
        and presets removed since, which leave the file even when nothing else changed. */
    bool worth_writing (const PresetDatabase& database, const KnownPaths* known)
    {
        if (! database.unwritten_changes.empty() || waiting_changes_exist())
            return true;
        if (! record_values_adding_to (database.stored_metadata, database, known).empty())
            return true;
        if (known != nullptr)
            for (const auto& entry : database.stored_metadata.items())
                if (! metadata_path_exists (entry.key(), known))
                    return true;
        return false;
    }

    /** Makes the folder (the writer creates none, and the lock file lives there too), and refuses
        a file that is there but can't be opened now. */
    void prepare_folder_and_file (const juce::File& file)
    {
        if (const auto made = file_errors::create_folder (file.getParentDirectory()); made.failed())
            throw std::runtime_error (made.getErrorMessage().toStdString() + ": " + file.getParentDirectory().getFullPathName().toStdString());
        throw_unless_openable (file);
    }

    /** How the write ends when the lock, as it came out, stops it; nothing when it may go on.
        Logs each kind of trouble once. */
    std::optional<MetadataWrite> stop_for_lock (PresetDatabase& database, const MetadataWriteLock& lock, const juce::File& file)
    {
        auto& notes = database.metadata_lock_notes;
        const auto lockFile = MetadataWriteLock::lock_file_for (file).getFullPathName();
        switch (lock.outcome())
        {
            case MetadataWriteLock::Outcome::held:
                if (std::exchange (notes.waiting, false))
                    chowdsp::log ("Preset metadata lock free again: {}", lockFile);
                return std::nullopt;

            case MetadataWriteLock::Outcome::unsupported:
                if (! std::exchange (notes.said_unlocked, true))
                    chowdsp::log_warning ("Preset metadata written without its lock: {}: {}", lock.reason(), lockFile);
                return std::nullopt;

            case MetadataWriteLock::Outcome::busy:
                // Never written over another program's turn: the edits wait, and are tried again.
                if (! std::exchange (notes.waiting, true))
                    chowdsp::log ("Preset metadata waits for its lock, which another program holds: {}", lockFile);
                return MetadataWrite::waits_for_lock;

            case MetadataWriteLock::Outcome::unusable:
                break;
        }

        // Left as it is (a link is neither followed nor removed); the edits wait for a lock file
        // that serves.
        const auto reason = lock.reason() + ": " + lockFile;
        if (! std::exchange (notes.said_unusable, true))
            chowdsp::log_warning ("Preset metadata not written, its lock can't be taken: {}", reason);
        note_metadata_write_failure (database, reason);
        return MetadataWrite::failed;
    }

    /** The file as it stands now, under the lock: another instance may have written since this one
        read. Without a usable file nothing of it is left to keep, and the records refill it. */
    nlohmann::json read_current_document()
    {
        return read_metadata_document (MissingFile::quiet).value_or (nlohmann::json::object());
    }

    /** Drops the entries whose paths are gone: listed gone by the rescan and absent on disk now. */
    void prune_gone (nlohmann::json& document, const KnownPaths* known)
    {
        if (known == nullptr)
            return;
        for (auto entry = document.begin(); entry != document.end();)
            entry = metadata_path_exists (entry.key(), known) ? std::next (entry) : document.erase (entry);
    }

    /** Replaces the file in one step: UTF-16 with byte-order mark, 4-space indent. Never larger
        than a read takes (file_limits::metadata_bytes): such a file would be set aside unread, and
        every tag with it. */
    void write_document (const nlohmann::json& document, const juce::File& file)
    {
        constexpr auto maxBytes = file_limits::metadata_bytes;
        juce::MemoryBlock bytes;
        chowdsp::JSONUtils::toFileBytes (document, bytes, 4, ' ');
        if (const auto size = (int64_t) bytes.getSize(); size > maxBytes)
            throw std::runtime_error ("the file would be larger than the program reads (" + std::to_string (size) + " bytes, at most "
                                      + std::to_string (maxBytes) + "): " + file.getFullPathName().toStdString());
        if (const auto written = write_file_atomically (file, bytes.getData(), bytes.getSize()); written.failed())
            throw std::runtime_error (written.getErrorMessage().toStdString() + ": " + file.getFullPathName().toStdString());
    }

    /** One write, step by step, under the lock from the read to the replacement: the file as it
        stands, the changes of earlier runs and this instance's in the order made (without those
        of presets that are gone), then what the records add, then the prune. While a file of
        waiting changes stands that can't be read, nothing is dropped or pruned: it may hold a
        move that takes those entries to a place that stands. */
    MetadataWrite save_metadata_changes (PresetDatabase& database, const KnownPaths* known)
    {
        database.record_colour_edits();
        if (! worth_writing (database, known))
            return MetadataWrite::nothing_to_write;

        const auto file = preset_metadata_file();
        prepare_folder_and_file (file);

        // Held from the read to the replacement: another instance's write is put off until this
        // one is done, and then reads what this one wrote. The changes kept by earlier runs are
        // read, applied and removed under it too, so exactly one instance applies each.
        const MetadataWriteLock lock { file };
        if (const auto stopped = stop_for_lock (database, lock, file))
            return *stopped;

        auto document = read_current_document();
        const auto waiting = read_waiting_changes();
        auto changes = every_unwritten_change (waiting.files, database);
        if (! waiting.unreadable_stands)
            changes = without_sets_of_gone (changes, [] (const std::string& path) { return ! metadata_path_exists (path, nullptr); });
        apply_metadata_changes (document, changes);
        for (const auto& record : record_values_adding_to (document, database, known))
            add_to (document, record);
        if (! waiting.unreadable_stands)
            prune_gone (document, known);
        write_document (document, file);

        for (const auto& applied : waiting.files)
            remove_applied (applied);
        database.stored_metadata = std::move (document);
        database.unwritten_changes.clear();
        return MetadataWrite::written;
    }

    MetadataWrite save_metadata_logging_failures (PresetDatabase& database, const KnownPaths* known)
    {
        try
        {
            return save_metadata_changes (database, known);
        }
        catch (const std::exception& e)
        {
            chowdsp::log_warning ("Error saving preset metadata: {}", e.what());
            note_metadata_write_failure (database, e.what());
        }
        catch (...)
        {
            chowdsp::log_warning ("Error saving preset metadata: unknown exception");
            note_metadata_write_failure (database, "unknown exception");
        }
        return MetadataWrite::failed;
    }
} // namespace

std::optional<juce::String> take_unsaid_metadata_write_failure()
{
    auto& failure = unsaid_write_failure();
    const std::scoped_lock hold { failure.lock };
    return std::exchange (failure.reason, std::nullopt);
}

MetadataWrite save_preset_metadata (PresetDatabase& database)
{
    return save_metadata_logging_failures (database, nullptr);
}

MetadataWrite save_preset_metadata (PresetDatabase& database, const KnownPaths& known)
{
    return save_metadata_logging_failures (database, &known);
}
} // namespace vamba::presets
