/*
 * Holds the metadata changes waiting to be written: applies them to the JSON document, merges
 * several sources by time stamp, writes them as JSON and reads them back, and drops colour sets
 * whose entry is gone. Each change is either a MemberSet or a FolderMove, and every public
 * function dispatches on that variant through Overloaded. Reading rebuilds each change and then
 * passes it through refusal_of, so a list read back holds only changes the program itself would
 * make. apply_metadata_changes and without_sets_of_gone both follow an entry through a move with
 * FolderMove::path_after.
 */
#include "presets/metadata_changes.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <utility>

#include <juce_core/juce_core.h>

#include "presets/preset_colour_tag.h"
#include "presets/preset_metadata.h"

namespace vamba::presets
{
namespace
{
    // Joins several lambdas into one visitor whose call operator is chosen by argument type, for
    // use with std::visit.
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
        // A missing entry, or one that is not an object, becomes an empty object first; the other
        // members of an existing object stay as they are.
        auto& entry = document[set.path];
        if (! entry.is_object())
            entry = nlohmann::json::object();
        entry[set.member] = set.value;
    }

    /** The folder's own entry and those the move takes along go under the new folder; other
        entries below the old folder stay (they belong to what stands there now). */
    void move_folder (nlohmann::json& document, const FolderMove& move)
    {
        // Moved entries are gathered and written only after the loop. When the new place lies
        // below the old one (from "/r/p" to "/r/p/q"), a key written during the loop could be met
        // again and carried a second time.
        std::vector<std::pair<std::string, nlohmann::json>> moved;
        for (auto entry = document.begin(); entry != document.end();)
        {
            if (auto to = move.path_after (entry.key()))
            {
                moved.emplace_back (std::move (*to), std::move (entry.value()));
                // erase answers the iterator after the removed entry, so this branch must not
                // advance again.
                entry = document.erase (entry);
            }
            else
            {
                ++entry;
            }
        }
        // Written after all erasing, so a moved entry replaces whatever stood under its new key.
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

    /** Whether the change holds no member but these (and the time). */
    bool holds_only (const nlohmann::json& change, std::initializer_list<const char*> members)
    {
        // Counts the listed members present, plus "made_at", and compares that with the object's
        // size, so any extra key fails. For {"set","member","value","made_at","x"}, known is 4
        // against a size of 5. A listed member that is absent passes here; the caller's lookups
        // catch it.
        size_t known = change.contains ("made_at") ? 1 : 0;
        for (const auto* member : members)
            known += change.contains (member) ? 1 : 0;
        return known == change.size();
    }

    int64_t time_of (const nlohmann::json& change)
    {
        const auto madeAt = change.find ("made_at");
        if (madeAt == change.end() || ! madeAt->is_number_integer())
            throw std::runtime_error ("a change without its time");
        // nlohmann keeps an integer above INT64_MAX as unsigned, and get<int64_t> would turn it
        // negative. It is refused instead, and a float already failed is_number_integer.
        if (madeAt->is_number_unsigned() && madeAt->get<uint64_t>() > (uint64_t) std::numeric_limits<int64_t>::max())
            throw std::runtime_error ("a change whose time is out of range");
        return madeAt->get<int64_t>();
    }

    /** A name of one part: not empty, no separator, not "." or "..", no NUL (which would end the
        path early in every system call). */
    bool is_plain_name (std::string_view name)
    {
        return ! name.empty() && name != "." && name != ".." && name.find ('/') == std::string_view::npos && name.find ('\0') == std::string_view::npos;
    }

    /** Whether the path lies below the root, every part after it a plain name. */
    bool is_below (std::string_view path, std::string_view root)
    {
        // The path needs at least one character after the root and a '/'. A path equal to the
        // root, or to the root plus '/', is refused.
        if (path.size() <= root.size() + 1 || ! path.starts_with (root) || path[root.size()] != '/')
            return false;
        for (auto rest = path.substr (root.size() + 1);;)
        {
            const auto end = rest.find ('/');
            // An empty part, from "//" or a trailing '/', fails here. "/r/a/../b" fails at "..".
            if (! is_plain_name (rest.substr (0, end)))
                return false;
            if (end == std::string_view::npos)
                return true;
            rest.remove_prefix (end + 1);
        }
    }

    bool is_colour_text (const nlohmann::json& value)
    {
        if (! value.is_string())
            return false;
        // The text is run through the tag's conversion both ways; only a text that comes back
        // unchanged counts as a colour.
        PresetColourTag tag;
        from_json (value, tag);
        nlohmann::json text;
        to_json (text, tag);
        return text == value;
    }

    std::string refusal_of_set (const MemberSet& set, const ChangePlaces& places)
    {
        if (set.member == colour_tag)
        {
            if (! is_colour_text (set.value))
                return "a colour that is none of the four";
            // The initial preset may lie outside the root, so a colour is also taken at that one
            // path; the pack flag is taken only below the root.
            if (! is_below (set.path, places.preset_root) && set.path != places.initial_preset)
                return "a colour at a path that is not a plain path below the preset folder";
            return {};
        }
        if (set.member == pack_user_tag)
        {
            if (! set.value.is_boolean())
                return "a pack flag that is not true or false";
            if (! is_below (set.path, places.preset_root))
                return "a pack flag at a path that is not a plain path below the preset folder";
            return {};
        }
        return "a member the program does not set";
    }

    std::string refusal_of_move (const FolderMove& move, const ChangePlaces& places)
    {
        if (! is_below (move.from, places.preset_root) || ! is_below (move.to, places.preset_root))
            return "a move from or to a path that is not a plain path below the preset folder";
        // Each name must be a plain name, so a move can never carry entries deeper than directly
        // inside the folder.
        if (move.only_names.has_value() && ! std::all_of (move.only_names->begin(), move.only_names->end(), [] (const std::string& name) { return is_plain_name (name); }))
            return "a move of names that are not plain names";
        return {};
    }
} // namespace

// For from "/r/A" and to "/r/B": "/r/A" gives "/r/B", "/r/A/x" gives "/r/B/x", and "/r/AB" gives
// nothing. When from equals to, nothing moves.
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
    // With only_names {"x"}, "/r/A/sub/y" stays: its rest "sub/y" is not among the names.
    if (only_names.has_value() && std::find (only_names->begin(), only_names->end(), rest.substr (1)) == only_names->end())
        return std::nullopt;
    return to + std::string (rest);
}

void apply_metadata_changes (nlohmann::json& document, std::span<const MetadataChange> changes)
{
    // A document that is not an object is started afresh as an empty one instead of failing.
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
                                        // The kind is told by the key "set" or "move", which is
                                        // what metadata_changes_from_json looks for.
                                        nlohmann::json item { { "move", move.from }, { "to", move.to } };
                                        if (move.only_names.has_value())
                                            item["only_names"] = *move.only_names;
                                        return item;
                                    },
                                },
                                change.what);
        // Every item carries its time; reading refuses an item without one.
        item["made_at"] = change.made_at;
        list.push_back (std::move (item));
    }
    return list;
}

std::string refusal_of (const MetadataChange& change, const ChangePlaces& places)
{
    return std::visit (Overloaded {
                           [&places] (const MemberSet& set) { return refusal_of_set (set, places); },
                           [&places] (const FolderMove& move) { return refusal_of_move (move, places); },
                       },
                       change.what);
}

MetadataChanges metadata_changes_from_json (const nlohmann::json& list, const ChangePlaces& places)
{
    if (! list.is_array())
        throw std::runtime_error ("the changes are not a list");

    MetadataChanges changes;
    changes.reserve (list.size());
    for (const auto& item : list)
    {
        if (! item.is_object())
            throw std::runtime_error ("a change that is not an object");

        // The change is appended before it is checked. A throw leaves the function, so no partial
        // list is ever answered.
        auto& change = changes.emplace_back();
        change.made_at = time_of (item);
        // The presence of "set" decides the kind. An item holding both "set" and "move" fails
        // holds_only.
        if (item.contains ("set"))
        {
            if (! holds_only (item, { "set", "member", "value" }))
                throw std::runtime_error ("a change with a member the program does not write");
            // The value may be any JSON, null included; its kind is judged by refusal_of below.
            const auto value = item.find ("value");
            if (value == item.end())
                throw std::runtime_error ("a change without its value");
            change.what = MemberSet { text_member (item, "set"), text_member (item, "member"), *value };
        }
        else
        {
            if (! item.contains ("move"))
                throw std::runtime_error ("a change of a kind the program does not know");
            if (! holds_only (item, { "move", "to", "only_names" }))
                throw std::runtime_error ("a change with a member the program does not write");
            FolderMove move { text_member (item, "move"), text_member (item, "to"), std::nullopt };
            if (const auto names = item.find ("only_names"); names != item.end())
            {
                if (! names->is_array() || ! std::all_of (names->begin(), names->end(), [] (const nlohmann::json& n) { return n.is_string(); }))
                    throw std::runtime_error ("a move whose names are not texts");
                // When only_names is absent it stays nullopt, and everything below the folder
                // moves. An empty list moves only the folder's own entry.
                move.only_names = names->get<std::vector<std::string>>();
            }
            change.what = std::move (move);
        }

        // Every check of kind and path is made here, after parsing, so the error names the
        // refusal's own reason.
        if (const auto refusal = refusal_of (change, places); ! refusal.empty())
            throw std::runtime_error (refusal);
    }
    return changes;
}

MetadataChanges without_sets_of_gone (std::span<const MetadataChange> changes, const std::function<bool (const std::string&)>& gone)
{
    MetadataChanges kept;
    kept.reserve (changes.size());
    for (size_t i = 0; i < changes.size(); ++i)
    {
        if (const auto* set = std::get_if<MemberSet> (&changes[i].what))
        {
            // Where the entry stands once the moves made after the set have carried it.
            auto path = set->path;
            // Only moves later in the list carry the set, each applied to the path the previous
            // one left. A set at "/r/A/x" followed by a move from A to B asks gone about "/r/B/x".
            for (const auto& later : changes.subspan (i + 1))
                if (const auto* move = std::get_if<FolderMove> (&later.what))
                    if (auto after = move->path_after (path))
                        path = std::move (*after);
            if (gone (path))
                continue;
        }
        // Moves, and sets whose entry still names something, are kept in their original order.
        kept.push_back (changes[i]);
    }
    return kept;
}
} // namespace vamba::presets
