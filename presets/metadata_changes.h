#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace vamba::presets
{
/** A folder the program moved (a renamed pack, a pack put back under a free name): the metadata
    entries below it follow it to its new path. */
struct FolderMove
{
    std::string from, to;
    /** When set, only the folder's own entry and those of these names directly inside it move;
        otherwise everything below the folder does. */
    std::optional<std::vector<std::string>> only_names;

    /** Where the move took what stood at the path (the folder itself, or an entry the move
        carries along); none when the move left it where it was. */
    std::optional<std::string> path_after (std::string_view path) const;
};

/** One member of one metadata entry that the person set (a preset's colour tag). */
struct MemberSet
{
    std::string path;
    std::string member;
    nlohmann::json value;
};

/** A change of the metadata waiting to be written, stamped with when it was made (milliseconds
    since the epoch), so that changes of several sources are applied in the order they were made. */
struct MetadataChange
{
    std::variant<MemberSet, FolderMove> what;
    int64_t made_at = 0;
};

using MetadataChanges = std::vector<MetadataChange>;

/** Applies the changes to the document in their order: a set replaces the member, a move carries
    the entries of the old folder to the new one (replacing what stands under the new keys). */
void apply_metadata_changes (nlohmann::json& document, std::span<const MetadataChange> changes);

/** The changes of every source in the order they were made; where two were made in the same
    millisecond, an earlier source's comes first, and each source keeps its own order. */
MetadataChanges in_order_made (std::span<const std::span<const MetadataChange>> sources);

/** Where the changes a run keeps for a later one may point: the preset folder, below which every
    path lies, and the initial preset's own file, which may carry a colour. Full paths without a
    trailing separator. */
struct ChangePlaces
{
    std::string preset_root;
    std::string initial_preset;
};

/** Why a later run would refuse the change, or an empty text when it takes it: only what the
    program itself makes is taken. A colour (member "colour_tag", one of the four colour texts) or
    the user-pack flag (member "pack_user_tag", a boolean) set at a path below the preset folder
    (a colour also at the initial preset), or a folder moved from and to paths below it, its
    `only_names` plain names. Every path absolute and normalised: no empty, "." or ".." part. */
std::string refusal_of (const MetadataChange& change, const ChangePlaces& places);

/** The changes as JSON, and back. Reading takes only the members the writer writes, an integer
    time, and changes refusal_of takes; it throws std::runtime_error naming the first thing it
    refuses. */
nlohmann::json metadata_changes_to_json (std::span<const MetadataChange> changes);
MetadataChanges metadata_changes_from_json (const nlohmann::json& changes, const ChangePlaces& places);

/** The changes without the sets whose entry names nothing when they are written: `gone` is asked
    of the path the entry has after the moves that follow the set. */
MetadataChanges without_sets_of_gone (std::span<const MetadataChange> changes, const std::function<bool (const std::string&)>& gone);
} // namespace vamba::presets
