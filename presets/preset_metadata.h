#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include "presets/known_paths.h"
#include "presets/preset_colour_tag.h"

namespace vamba::presets
{
class PresetDatabase;

/** Member names of the metadata entries: a pack folder's user flag, a preset file's colour. */
inline constexpr std::string_view pack_user_tag = "pack_user_tag";
inline constexpr std::string_view colour_tag = "colour_tag";

/** The settings folder's "custom_tags/presets_metadata.json". */
juce::File preset_metadata_file();

/** How a metadata write ended. */
enum class MetadataWrite
{
    written,
    nothing_to_write,
    /** Another program holds the file's lock: nothing was written, the changes wait. */
    waits_for_lock,
    /** Logged; the changes wait for the next write. */
    failed,
};

/** Brings the metadata file up to date with what this database instance changed since it last
    read or wrote it: the changes waiting in `unwritten_changes` (and those earlier runs kept on
    disk, see vamba::presets::read_waiting_changes), in the order they were made, applied onto the
    file as it stands now, so what other instances (another window on the same home) wrote
    meanwhile stays; then the values of records the file lacks (a new preset's grey, a new pack's
    flag) and the user flag every pack but "Factory" is forced to. A record whose file is gone (an
    older scan than the disk) writes nothing. When the file is missing or unusable (set aside, see
    read_preset_metadata), every record is written; a file that is there but can't be opened now is
    never written over. The read and the replacement hold the lock of
    vamba::presets::MetadataWriteLock, so the writes of two instances take turns. The lock is tried
    once: held by another program, nothing is written (waits_for_lock; the caller tries again
    later), and the first wait and its end are logged; where no program can hold it (a file system
    without locks) the write goes on unlocked with one warning; a lock file that can't serve (a
    link, not a regular file) keeps the changes waiting, with one warning. The file is replaced in
    one step: UTF-16 with byte-order mark, 4-space indent; nothing is written when nothing changed.
    On failure the warning "Error saving preset metadata: <reason>: <place>" is logged, the changes
    stay for the next call, and the first failure of the run is announced through the database's
    metadata_write_failed. Never throws. */
MetadataWrite save_preset_metadata (PresetDatabase& database);

/** The same, after a rescan that learnt `known` of the disk: entries of paths it knows to be gone
    leave the file, and a file holding such entries is written even when nothing else changed.
    The listing may be older than the disk: an entry leaves only when nothing stands at its path
    when the file is written, so a pack another window made since keeps its entries. A preset
    whose header cannot be read keeps its entry while its file is listed, and everything in a
    folder that could not be read keeps its entry. */
MetadataWrite save_preset_metadata (PresetDatabase& database, const KnownPaths& known);

/** The metadata a rescan builds its records from: `stored` with the changes not written yet laid
    over it in the order they were made (this instance's, and those earlier runs kept on disk), so
    changes that wait for the lock survive the rescan. Nothing when none waits: `stored` serves as
    it is. */
std::optional<nlohmann::json> metadata_with_unwritten_changes (const PresetDatabase& database, const nlohmann::json& stored);

/** The first failure to write the metadata file in this run of the program, for a window to say:
    its reason and the place, the first time it is asked after the failure, and nothing ever
    after, so the person hears of it once per run, not at every attempt. Any thread. */
std::optional<juce::String> take_unsaid_metadata_write_failure();

/** The metadata document as an object keyed by full path, read only when the file is a regular
    file of at most file_limits::metadata_bytes, the size every write keeps to. An entry that is not an object, or whose "pack_user_tag" is not a
    boolean, is dropped (one log line counts them). A missing file reads as an empty object, logged
    as "No preset metadata file yet: <path>". One that cannot be used (not a regular file, too
    large, not Unicode text, not JSON, not an object at the top) is logged as "Error loading preset
    metadata: ..." and reads as an empty object; a file that held
    something is first moved aside to a ".bak" file, so the next write cannot lose the tags it held.
    Never throws. */
nlohmann::json read_preset_metadata();

/** Whether an entry has the shape the lookups below rely on. */
bool is_valid_metadata_entry (const nlohmann::json& entry);

/** The entry's "pack_user_tag", false when absent. The document must have a valid shape. */
bool stored_user_pack (const nlohmann::json& metadata, std::string_view path);

/** The entry's "colour_tag", grey when absent or not one of the four texts. */
PresetColourTag stored_colour (const nlohmann::json& metadata, std::string_view path);
} // namespace vamba::presets
