#pragma once

#include <cstdint>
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

/** The changes as JSON, and back. Reading throws std::runtime_error on a shape it does not know. */
nlohmann::json metadata_changes_to_json (std::span<const MetadataChange> changes);
MetadataChanges metadata_changes_from_json (const nlohmann::json& changes);
} // namespace vamba::presets
