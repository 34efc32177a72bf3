#pragma once

#include "presets/preset_database.h"

namespace vamba::presets
{
/** The preset that "next" (forwards) or "previous" loads after `current`: its neighbour in the
    pack, otherwise the first (forwards) or last (backwards) preset of the nearest pack on that
    side that has presets. Null at the end of the order: the walk never wraps around. */
const PresetDatabase::PresetInfo* neighbour_preset (const PresetDatabase::PresetInfo& current, bool forwards);
} // namespace vamba::presets
