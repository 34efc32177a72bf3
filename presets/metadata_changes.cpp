#include "presets/metadata_changes.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
namespace
{
    template <typename... Handlers>
    struct Overloaded : Handlers...
    {
        using Handlers::operator()...;
    };
    // Spelled out: clang 14 deduces no template arguments for an aggregate.
    template <typename... Handlers>
    Overloaded (Handlers...) -> Overloaded<Handlers...>;

    void set_member (nlohmann::json& document, const MemberSet& set)
    {
        auto& entry = document[set.path];
        if (! entry.is_object())
            entry = nlohmann::json::object();
        entry[set.member] = set.value;
    }

    /** The folder's own entry and those the move takes along go under the new folder; other
        entries below the old folder stay (they belong to what stands there now). */
    void move_folder (nlohmann::json& document, const FolderMove& move)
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

    std::string text_member (const nlohmann::json& change, const char* name)
    {
        const auto found = change.find (name);
        if (found == change.end() || ! found->is_string())
            throw std::runtime_error (std::string ("a change without its \"") + name + "\" text");
        return found->get<std::string>();
    }
} // namespace

std::optional<std::string> FolderMove::path_after (std::string_view path) const
{
    // The INIT pack's empty key is no folder.
    if (from.empty() || from == to || ! path.starts_with (from))
        return std::nullopt;
    const auto rest = path.substr (from.size());
    if (rest.empty())
        return to;

    const auto separator = static_cast<char> (juce::File::getSeparatorChar());
    if (rest.front() != separator)
        return std::nullopt; // a folder beside it whose name begins with the same letters
    if (only_names.has_value() && std::find (only_names->begin(), only_names->end(), rest.substr (1)) == only_names->end())
        return std::nullopt;
    return to + std::string (rest);
}

void apply_metadata_changes (nlohmann::json& document, std::span<const MetadataChange> changes)
{
    if (! document.is_object())
        document = nlohmann::json::object();
    for (const auto& change : changes)
        std::visit (Overloaded {
                        [&document] (const MemberSet& set) { set_member (document, set); },
                        [&document] (const FolderMove& move) { move_folder (document, move); },
                    },
                    change.what);
}

MetadataChanges in_order_made (std::span<const std::span<const MetadataChange>> sources)
{
    MetadataChanges ordered;
    for (const auto& source : sources)
        ordered.insert (ordered.end(), source.begin(), source.end());
    // Stable: a source's own order, and the order of the sources, hold among equal stamps.
    std::stable_sort (ordered.begin(), ordered.end(), [] (const MetadataChange& a, const MetadataChange& b) { return a.made_at < b.made_at; });
    return ordered;
}

nlohmann::json metadata_changes_to_json (std::span<const MetadataChange> changes)
{
    auto list = nlohmann::json::array();
    for (const auto& change : changes)
    {
        auto item = std::visit (Overloaded {
                                    [] (const MemberSet& set) { return nlohmann::json { { "set", set.path }, { "member", set.member }, { "value", set.value } }; },
                                    [] (const FolderMove& move) {
                                        nlohmann::json item { { "move", move.from }, { "to", move.to } };
                                        if (move.only_names.has_value())
                                            item["only_names"] = *move.only_names;
                                        return item;
                                    },
                                },
                                change.what);
        item["made_at"] = change.made_at;
        list.push_back (std::move (item));
    }
    return list;
}

MetadataChanges metadata_changes_from_json (const nlohmann::json& list)
{
    if (! list.is_array())
        throw std::runtime_error ("the changes are not a list");

    MetadataChanges changes;
    changes.reserve (list.size());
    for (const auto& item : list)
    {
        if (! item.is_object())
            throw std::runtime_error ("a change that is not an object");
        const auto madeAt = item.find ("made_at");
        if (madeAt == item.end() || ! madeAt->is_number_integer())
            throw std::runtime_error ("a change without its time");

        auto& change = changes.emplace_back();
        change.made_at = madeAt->get<int64_t>();
        if (item.contains ("set"))
        {
            const auto value = item.find ("value");
            if (value == item.end())
                throw std::runtime_error ("a change without its value");
            change.what = MemberSet { text_member (item, "set"), text_member (item, "member"), *value };
            continue;
        }

        FolderMove move { text_member (item, "move"), text_member (item, "to"), std::nullopt };
        if (const auto names = item.find ("only_names"); names != item.end())
        {
            if (! names->is_array() || ! std::all_of (names->begin(), names->end(), [] (const nlohmann::json& n) { return n.is_string(); }))
                throw std::runtime_error ("a move whose names are not texts");
            move.only_names = names->get<std::vector<std::string>>();
        }
        change.what = std::move (move);
    }
    return changes;
}
} // namespace vamba::presets
