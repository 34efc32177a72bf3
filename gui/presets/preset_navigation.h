#pragma once

#include <span>

#include <juce_core/juce_core.h>

#include "presets/preset_database.h"

namespace vamba::gui::presets
{
using vamba::presets::PresetDatabase;

/** The preset before `current` in database order: the previous one of its pack, else the last of
    the nearest earlier pack that has presets; null at the very first preset (no wrap-around). The
    search, the colour filter and hidden packs play no part. */
const PresetDatabase::PresetInfo* previousPreset (const PresetDatabase::PresetInfo& current);

/** The mirror of previousPreset: null at the very last preset. */
const PresetDatabase::PresetInfo* nextPreset (const PresetDatabase::PresetInfo& current);

/** A pack drawn uniformly, then a preset of it drawn uniformly, so every pack weighs the same
    whatever its size. An empty pack is drawn again, five draws at most; null when all five hit
    empty packs or there are no packs. */
const PresetDatabase::PresetInfo* randomPreset (std::span<const PresetDatabase::PackInfo> packs, juce::Random& random);

/** The random button's generator: one per thread, seeded from the system on its first use. */
juce::Random& threadRandom();
} // namespace vamba::gui::presets
