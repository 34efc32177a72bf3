#include "presets/preset_metadata.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/file_limits.h"
#include "core/json_utils.h"
#include "platform/file_errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/file_system.h"
#include "presets/metadata_lock.h"
#include "presets/preset_database.h"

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
    std::optional<nlohmann::json> read_metadata_document (int64_t maxBytes, MissingFile missing)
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
            auto metadata = chowdsp::JSONUtils::fromFile (file, maxBytes, chowdsp::JSONUtils::TextCheck::unicodeOnly);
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

    /** One member of one entry that the database sets. */
    struct MetadataEdit
    {
        std::string path;
        std::string_view member;
        nlohmann::json value;
        /** Only where the file has no such member: a default the database merely fills in. */
        bool fill_only = false;
    };

    /** Adds the edit when the record's value differs from what the database last read or wrote
        for it; with `everything`, whatever it last knew. */
    void add_metadata_edit_if_changed (std::vector<MetadataEdit>& edits, const nlohmann::json& stored, std::string_view path, std::string_view member, nlohmann::json value, const nlohmann::json& defaultValue, bool everything)
    {
        const nlohmann::json* known = nullptr;
        if (const auto entry = stored.find (std::string { path }); entry != stored.end() && entry->is_object())
            if (const auto found = entry->find (std::string { member }); found != entry->end())
                known = &*found;

        if (! everything && known != nullptr && *known == value)
            return;
        const auto fillOnly = ! everything && known == nullptr && value == defaultValue;
        edits.push_back ({ std::string { path }, member, std::move (value), fillOnly });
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

    /** Every record's edit, whether or not its path still names something. */
    std::vector<MetadataEdit> record_edits (const PresetDatabase& database, bool everything)
    {
        static const nlohmann::json noUserPack = false;
        static const nlohmann::json greyText = "grey";

        std::vector<MetadataEdit> edits;
        for (const auto& pack : database.packs)
        {
            add_metadata_edit_if_changed (edits, database.stored_metadata, pack.path, pack_user_tag, pack.user_pack, noUserPack, everything);
            for (const auto& preset : pack.presets)
            {
                nlohmann::json colour;
                to_json (colour, preset.colour);
                add_metadata_edit_if_changed (edits, database.stored_metadata, preset.path, colour_tag, std::move (colour), greyText, everything);
            }
        }
        return edits;
    }

    std::vector<MetadataEdit> changed_metadata_entries (const PresetDatabase& database, bool everything, const KnownPaths* known)
    {
        auto edits = record_edits (database, everything);
        // A record of a scan older than the disk (its pack renamed or removed by another window)
        // has nothing left to tag.
        std::erase_if (edits, [known] (const MetadataEdit& edit) { return ! metadata_path_exists (edit.path, known); });
        return edits;
    }

    /** Carries the entries of each moved folder to its new path: the folder's own entry and those
        the move takes along (everything inside it, or only the named entries directly inside);
        other entries below the old folder stay (they belong to what stands there now). */
    void apply_moves (nlohmann::json& document, const std::vector<PresetDatabase::FolderMove>& moves)
    {
        for (const auto& move : moves)
        {
            std::vector<std::pair<std::string, nlohmann::json>> moved;
            for (auto entry = document.begin(); entry != document.end();)
            {
                if (auto to = move.path_after (entry.key()))
                {
                    moved.emplace_back (std::move (*to), std::move (entry.value()));
                    entry = document.erase (entry);
                }
                else
                {
                    ++entry;
                }
            }
            for (auto& [key, value] : moved)
                document[key] = std::move (value);
        }
    }

} // namespace

nlohmann::json read_preset_metadata (int64_t maxBytes)
{
    return read_metadata_document (maxBytes, MissingFile::logged).value_or (nlohmann::json::object());
}

std::optional<nlohmann::json> metadata_with_unwritten_changes (const PresetDatabase& database, const nlohmann::json& stored)
{
    auto edits = record_edits (database, false);
    // What the database only fills in is filled in again by the records of the rescan.
    std::erase_if (edits, [] (const MetadataEdit& edit) { return edit.fill_only; });
    if (edits.empty() && database.metadata_moves.empty())
        return std::nullopt;

    auto metadata = stored;
    for (const auto& edit : edits)
    {
        auto& entry = metadata[edit.path];
        if (! entry.is_object())
            entry = nlohmann::json::object();
        entry[std::string { edit.member }] = edit.value;
    }
    apply_moves (metadata, database.metadata_moves);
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

    /** The edits of one write, and whether it is worth making at all. */
    struct PlannedWrite
    {
        std::vector<MetadataEdit> edits;
        bool worth_writing = false;
    };

    /** What this instance changed: edited records and folder moves; after a rescan, also entries
        of packs and presets removed since, which leave the file even when nothing else changed. */
    PlannedWrite plan_write (const PresetDatabase& database, const KnownPaths* known)
    {
        PlannedWrite plan;
        if (database.packs.empty() && database.metadata_moves.empty())
            return plan;

        plan.edits = changed_metadata_entries (database, false, known);
        bool holdsGone = false;
        if (known != nullptr)
            for (const auto& entry : database.stored_metadata.items())
                holdsGone = holdsGone || ! metadata_path_exists (entry.key(), known);
        plan.worth_writing = ! plan.edits.empty() || ! database.metadata_moves.empty() || holdsGone;
        return plan;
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
        read. Without a usable file nothing of it is left to keep, and every record refills it. */
    nlohmann::json read_current_document (const PresetDatabase& database, const KnownPaths* known, std::vector<MetadataEdit>& edits)
    {
        size_t records = database.stored_metadata.size() + 2;
        for (const auto& pack : database.packs)
            records += 1 + pack.presets.size();

        if (auto document = read_metadata_document (file_limits::metadata_bytes ((int64_t) records), MissingFile::quiet))
            return std::move (*document);
        edits = changed_metadata_entries (database, true, known);
        return nlohmann::json::object();
    }

    /** Sets each edited member; a default the database only fills in never replaces a stored one. */
    void apply_edits (nlohmann::json& document, const std::vector<MetadataEdit>& edits)
    {
        for (const auto& edit : edits)
        {
            auto& entry = document[edit.path];
            if (! entry.is_object())
                entry = nlohmann::json::object();
            if (! edit.fill_only || ! entry.contains (edit.member))
                entry[std::string { edit.member }] = edit.value;
        }
    }

    /** Drops the entries whose paths are gone: listed gone by the rescan and absent on disk now. */
    void prune_gone (nlohmann::json& document, const KnownPaths* known)
    {
        if (known == nullptr)
            return;
        for (auto entry = document.begin(); entry != document.end();)
            entry = metadata_path_exists (entry.key(), known) ? std::next (entry) : document.erase (entry);
    }

    /** Replaces the file in one step: UTF-16 with byte-order mark, 4-space indent. */
    void write_document (const nlohmann::json& document, const juce::File& file)
    {
        if (const auto written = chowdsp::JSONUtils::toFile (document, file, 4, ' '); written.failed())
            throw std::runtime_error (written.getErrorMessage().toStdString() + ": " + file.getFullPathName().toStdString());
    }

    /** What this instance wrote is what it knows now; entries other instances hold stay theirs. */
    void remember_written (PresetDatabase& database, const std::vector<MetadataEdit>& edits, const KnownPaths* known)
    {
        auto& stored = database.stored_metadata;
        for (const auto& edit : edits)
        {
            auto& entry = stored[edit.path];
            if (! entry.is_object())
                entry = nlohmann::json::object();
            entry[std::string { edit.member }] = edit.value;
        }
        prune_gone (stored, known);
        database.metadata_moves.clear();
    }

    /** One write, step by step, under the lock from the read to the replacement. */
    MetadataWrite save_metadata_changes (PresetDatabase& database, const KnownPaths* known)
    {
        auto plan = plan_write (database, known);
        if (! plan.worth_writing)
            return MetadataWrite::nothing_to_write;

        const auto file = preset_metadata_file();
        prepare_folder_and_file (file);

        // Held from the read to the replacement: another instance's write is put off until this
        // one is done, and then reads what this one wrote.
        const MetadataWriteLock lock { file };
        if (const auto stopped = stop_for_lock (database, lock, file))
            return *stopped;

        auto document = read_current_document (database, known, plan.edits);
        apply_edits (document, plan.edits);
        apply_moves (document, database.metadata_moves);
        prune_gone (document, known);
        write_document (document, file);
        remember_written (database, plan.edits, known);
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
