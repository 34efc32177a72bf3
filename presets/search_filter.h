#pragma once

#include "presets/preset_database.h"
#include "presets/search_database.h"

namespace vamba::presets
{
/** The preset browser's search index: every preset of the database by the words of its name
    (field 0) and of its pack's name (field 1). Message thread. */
class SearchFilter
{
public:
    /** Rebuilds the whole index from the database; a result list from before is no longer valid. */
    void update_search_database (const PresetDatabase& database);

    chowdsp::SearchDatabase<const PresetDatabase::PresetInfo*, 2> index;
};
} // namespace vamba::presets
