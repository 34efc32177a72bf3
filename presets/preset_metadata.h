#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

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
    file is missing or unusable (set aside, see read_preset_metadata), every record is written.
    The file is replaced in one step: UTF-16 with byte-order mark, 4-space indent; nothing is
    written when nothing changed. On failure "Error saving preset metadata: ..." is logged and the
    changes stay for the next call. Never throws. */
void save_preset_metadata (PresetDatabase& database);

/** The same, after a rescan that listed `listed` (the full paths of the pack folders, of every
    "*.orvelo" file in them, readable or not, and of the initial preset): entries of any other
    path leave the file, and a file holding such entries is written even when nothing else
    changed. A preset whose header cannot be read keeps its entry while its file is listed. */
void save_preset_metadata (PresetDatabase& database, const std::unordered_set<std::string>& listed);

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
