/*
 * Rebuilds the preset search index from the database, keyed by the addresses of its preset
 * records, so those keys hold only while the database's preset storage stays in place.
 */
#include "presets/search_filter.h"

namespace vamba::presets
{
void SearchFilter::update_search_database (const PresetDatabase& database)
{
    size_t numPresets = 0;
    for (const auto& pack : database.packs)
        numPresets += pack.presets.size();

    // 10000 is only the expected word count used for reserving; the 0.8 threshold means a two-word
    // query needs 0.64.
    index.resetEntries (numPresets, 10000);
    index.threshold = 0.8f;
    index.field_weights = { 1.0f, 1.0f };

    for (const auto& pack : database.packs)
        for (const auto& preset : pack.presets)
            index.addEntry (&preset, { preset.name, preset.pack != nullptr ? preset.pack->name : std::string_view {} });

    index.prepareForSearch();
}
} // namespace vamba::presets
