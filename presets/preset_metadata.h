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

/** Brings the metadata file up to date with what this database instance changed since it last
    read or wrote it: the records whose flag or colour differs from `stored_metadata`, then the
    folder moves in `metadata_moves`. They are applied onto the file as it stands now, so what
    other instances (another window on the same home) wrote meanwhile stays; a default value the
    database only fills in (a grey preset, a pack that is no user pack) never replaces a stored
    entry, and a record whose file is gone (an older scan than the disk) writes nothing. When the
    file is missing or unusable (set aside, see read_preset_metadata), every record is written;
    a file that is there but can't be opened now is never written over. The read and the
    replacement hold the lock of vamba::presets::MetadataWriteLock, so the writes of two
    instances take turns. The file is replaced in one step: UTF-16 with byte-order mark, 4-space
    indent; nothing is written when nothing changed. On failure the warning "Error saving preset
    metadata: <reason>: <place>" is logged, the changes stay for the next call, and the first
    failure of the run is announced through the database's metadata_write_failed. Never throws. */
void save_preset_metadata (PresetDatabase& database);

/** The same, after a rescan that learnt `known` of the disk: entries of paths it knows to be gone
    leave the file, and a file holding such entries is written even when nothing else changed.
    A preset whose header cannot be read keeps its entry while its file is listed, and everything
    in a folder that could not be read keeps its entry. */
void save_preset_metadata (PresetDatabase& database, const KnownPaths& known);

/** The first failure to write the metadata file in this run of the program, for a window to say:
    its reason and the place, the first time it is asked after the failure, and nothing ever
    after, so the person hears of it once per run, not at every attempt. Any thread. */
std::optional<juce::String> take_unsaid_metadata_write_failure();

/** The metadata document as an object keyed by full path, read only when the file is a regular
    file of at most maxBytes. An entry that is not an object, or whose "pack_user_tag" is not a
    boolean, is dropped (one log line counts them). A missing file, or one that cannot be used
    (not a regular file, too large, not Unicode text, not JSON, not an object at the top), is logged
    as "Error loading preset metadata: ..." and reads as an empty object; a file that held
    something is first moved aside to a ".bak" file, so the next write cannot lose the tags it held.
    Never throws. */
nlohmann::json read_preset_metadata (int64_t maxBytes);

/** Whether an entry has the shape the lookups below rely on. */
bool is_valid_metadata_entry (const nlohmann::json& entry);

/** The entry's "pack_user_tag", false when absent. The document must have a valid shape. */
bool stored_user_pack (const nlohmann::json& metadata, std::string_view path);

/** The entry's "colour_tag", grey when absent or not one of the four texts. */
PresetColourTag stored_colour (const nlohmann::json& metadata, std::string_view path);
} // namespace vamba::presets
