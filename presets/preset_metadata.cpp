#include "presets/preset_metadata.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/file_limits.h"
#include "core/json_utils.h"
#include "platform/file_errors.h"
#include "platform/folders.h"
#include "platform/log.h"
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

    /** The document, or nothing when there is no file or it cannot be used (then set aside). */
    std::optional<nlohmann::json> read_metadata_document (int64_t maxBytes)
    {
        const auto file = preset_metadata_file();
        // Normal until the first colour tag or user pack is stored: nothing to read, nothing wrong.
        if (! file.exists())
        {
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

    /** Whether the key still names something on disk; the INIT pack's empty key always does. */
    bool metadata_path_still_there (const std::string& key)
    {
        if (key.empty())
            return true;
        const std::filesystem::path path { key };
        std::error_code error;
        return path.is_absolute() && std::filesystem::exists (std::filesystem::symlink_status (path, error));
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

    /** Whether a path may still name something: not known gone after a rescan, or, without one,
        anything on disk. */
    bool metadata_path_exists (const std::string& path, const KnownPaths* known)
    {
        if (path.empty())
            return true;
        return known != nullptr ? ! known->known_gone (path) : metadata_path_still_there (path);
    }

    std::vector<MetadataEdit> changed_metadata_entries (const PresetDatabase& database, bool everything, const KnownPaths* known)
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
        // A record of a scan older than the disk (its pack renamed or removed by another window)
        // has nothing left to tag.
        std::erase_if (edits, [known] (const MetadataEdit& edit) { return ! metadata_path_exists (edit.path, known); });
        return edits;
    }

    /** The folder's own entry and those of everything inside it go under the new folder. */
    void move_metadata_entries (nlohmann::json& document, const std::string& from, const std::string& to)
    {
        if (from.empty() || from == to)
            return;
        const auto inside = from + static_cast<char> (juce::File::getSeparatorChar());
        std::vector<std::pair<std::string, nlohmann::json>> moved;
        for (auto entry = document.begin(); entry != document.end();)
        {
            const auto& key = entry.key();
            if (key == from || key.starts_with (inside))
            {
                moved.emplace_back (to + key.substr (from.size()), std::move (entry.value()));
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

    /** The folder's own entry and those of the named entries directly inside it go under the new
        folder; other entries below the old folder stay (they belong to what stands there now). */
    void move_named_metadata_entries (nlohmann::json& document, const std::string& from, const std::string& to, const std::vector<std::string>& names)
    {
        if (from.empty() || from == to)
            return;
        const auto separator = static_cast<char> (juce::File::getSeparatorChar());
        std::vector<std::pair<std::string, std::string>> keys { { from, to } };
        for (const auto& name : names)
            keys.emplace_back (from + separator + name, to + separator + name);
        for (const auto& [oldKey, newKey] : keys)
        {
            if (const auto entry = document.find (oldKey); entry != document.end())
            {
                auto value = std::move (*entry);
                document.erase (entry);
                document[newKey] = std::move (value);
            }
        }
    }

} // namespace

nlohmann::json read_preset_metadata (int64_t maxBytes)
{
    return read_metadata_document (maxBytes).value_or (nlohmann::json::object());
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

    void save_metadata_changes (PresetDatabase& database, const KnownPaths* known)
    {
        if (database.packs.empty() && database.metadata_moves.empty())
            return;

        auto edits = changed_metadata_entries (database, false, known);
        // After a rescan, entries of packs and presets removed since leave the file even when
        // nothing else changed.
        bool holdsUnlisted = false;
        if (known != nullptr)
            for (const auto& entry : database.stored_metadata.items())
                holdsUnlisted = holdsUnlisted || ! metadata_path_exists (entry.key(), known);
        if (edits.empty() && database.metadata_moves.empty() && ! holdsUnlisted)
            return;

        size_t records = database.stored_metadata.size() + 2;
        for (const auto& pack : database.packs)
            records += 1 + pack.presets.size();

        const auto file = preset_metadata_file();
        // The writer creates no folders, and the lock file lives beside the metadata.
        if (const auto made = file_errors::create_folder (file.getParentDirectory()); made.failed())
            throw std::runtime_error (made.getErrorMessage().toStdString() + ": " + file.getParentDirectory().getFullPathName().toStdString());
        throw_unless_openable (file);

        // Held from the read to the replacement: another instance's write waits for this one,
        // and then reads what this one wrote.
        const MetadataWriteLock lock { file };

        // Read again right before writing: another instance may have written since this one read.
        auto document = read_metadata_document (file_limits::metadata_bytes ((int64_t) records));
        if (! document.has_value())
        {
            // Nothing of what the file held is left to keep: the records refill it.
            document = nlohmann::json::object();
            edits = changed_metadata_entries (database, true, known);
        }

        for (const auto& edit : edits)
        {
            auto& entry = (*document)[edit.path];
            if (! entry.is_object())
                entry = nlohmann::json::object();
            if (! edit.fill_only || ! entry.contains (edit.member))
                entry[std::string { edit.member }] = edit.value;
        }
        for (const auto& move : database.metadata_moves)
            if (move.only_names.has_value())
                move_named_metadata_entries (*document, move.from, move.to, *move.only_names);
            else
                move_metadata_entries (*document, move.from, move.to);
        if (known != nullptr)
            for (auto entry = document->begin(); entry != document->end();)
                entry = metadata_path_exists (entry.key(), known) ? std::next (entry) : document->erase (entry);

        if (const auto written = chowdsp::JSONUtils::toFile (*document, file, 4, ' '); written.failed())
            throw std::runtime_error (written.getErrorMessage().toStdString() + ": " + file.getFullPathName().toStdString());

        // What this instance wrote is what it knows now; entries other instances hold stay theirs.
        auto& stored = database.stored_metadata;
        for (const auto& edit : edits)
        {
            auto& entry = stored[edit.path];
            if (! entry.is_object())
                entry = nlohmann::json::object();
            entry[std::string { edit.member }] = edit.value;
        }
        if (known != nullptr)
            for (auto entry = stored.begin(); entry != stored.end();)
                entry = metadata_path_exists (entry.key(), known) ? std::next (entry) : stored.erase (entry);
        database.metadata_moves.clear();
    }

    void save_metadata_logging_failures (PresetDatabase& database, const KnownPaths* known)
    {
        try
        {
            save_metadata_changes (database, known);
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
    }
} // namespace

std::optional<juce::String> take_unsaid_metadata_write_failure()
{
    auto& failure = unsaid_write_failure();
    const std::scoped_lock hold { failure.lock };
    return std::exchange (failure.reason, std::nullopt);
}

void save_preset_metadata (PresetDatabase& database)
{
    save_metadata_logging_failures (database, nullptr);
}

void save_preset_metadata (PresetDatabase& database, const KnownPaths& known)
{
    save_metadata_logging_failures (database, &known);
}
} // namespace vamba::presets
