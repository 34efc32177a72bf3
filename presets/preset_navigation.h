#pragma once

#include <span>

#include <juce_core/juce_core.h>

#include "presets/preset_database.h"

namespace vamba::presets
{
/** The preset that "next" (forwards) or "previous" loads after `current`: its neighbour in the
    pack, otherwise the first (forwards) or last (backwards) preset of the nearest pack on that
    side that has presets. Null at the end of the order: the walk never wraps around. */
const PresetDatabase::PresetInfo* neighbour_preset (const PresetDatabase::PresetInfo& current, bool forwards);

/** A pack drawn uniformly, then a preset of it drawn uniformly, so every pack weighs the same
    whatever its size. An empty pack is drawn again, five draws at most; null when all five hit
    empty packs or there are no packs. */
const PresetDatabase::PresetInfo* random_preset (std::span<const PresetDatabase::PackInfo> packs, juce::Random& random);

/** The random button's generator: one per thread, seeded from the system on its first use. */
juce::Random& thread_random();
} // namespace vamba::presets
