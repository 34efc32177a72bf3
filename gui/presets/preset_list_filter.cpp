#include "gui/presets/preset_list_filter.h"

#include <algorithm>

#include "gui/presets/presets_ui_state.h"

namespace vamba::gui::presets
{
namespace
{
    using PresetInfo = vamba::presets::PresetDatabase::PresetInfo;

    /** The matched records, sorted by address so each preset is looked up in log time. */
    struct Matches
    {
        const PresetInfo** keys = nullptr;
        size_t count = 0;

        bool contains (const PresetInfo* preset) const
        {
            return std::binary_search (keys, keys + count, preset);
        }
    };

    Matches run_search (PresetsUIState& state)
    {
        // An empty or over-long query, one without words, one that matches nothing, or one whose
        // working memory does not fit the index's scratch: the search is off and lists everything.
        const auto results = state.searchFilter.index.search (state.searchQuery);
        if (results.empty())
            return {};

        Matches matches { state.listArena.allocate<const PresetInfo*> (results.size()), results.size() };
        for (size_t i = 0; i < results.size(); ++i)
            matches.keys[i] = results[i].key;
        std::sort (matches.keys, matches.keys + matches.count);
        return matches;
    }

    bool passes_colour_filter (const PresetsUIState& state, const PresetInfo& preset)
    {
        return ! state.colourFilter.has_value() || *state.colourFilter == preset.colour;
    }
} // namespace

ListedPack* filterPresetsList (PresetsUIState& state)
{
    state.listArena.clear();

    auto& packs = state.database->packs;
    state.packFilters.clear();
    for (const auto& pack : packs)
        state.packFilters.push_back ({ &pack, state.isPackActive (pack) });

    const auto matches = run_search (state);

    // Built from the back, prepending, so the node lists end in database order.
    ListedPack* first = nullptr;
    for (auto p = packs.size(); p > 0; --p)
    {
        if (! state.packFilters[p - 1].second)
            continue;

        auto& pack = packs[p - 1];
        auto* packNode = new (state.listArena.allocate<ListedPack> (1)) ListedPack { &pack, first, nullptr };
        first = packNode;

        for (auto i = pack.presets.size(); i > 0; --i)
        {
            auto& preset = pack.presets[i - 1];
            if (! passes_colour_filter (state, preset))
                continue;
            if (matches.count > 0 && ! matches.contains (&preset))
                continue;
            packNode->presets = new (state.listArena.allocate<ListedPreset> (1)) ListedPreset { &preset, packNode->presets };
        }
    }
    return first;
}
} // namespace vamba::gui::presets
