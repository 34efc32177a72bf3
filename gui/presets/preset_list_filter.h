#pragma once

#include "presets/preset_database.h"

namespace vamba::gui::presets
{
class PresetsUIState;

/** One listed preset, in the browser state's list arena. */
struct ListedPreset
{
    vamba::presets::PresetDatabase::PresetInfo* preset = nullptr;
    ListedPreset* next = nullptr;
};

/** One listed pack with its listed presets, in the browser state's list arena. */
struct ListedPack
{
    vamba::presets::PresetDatabase::PackInfo* pack = nullptr;
    ListedPack* next = nullptr;
    ListedPreset* presets = nullptr;
};

/** What the preset list shows, in database order: every shown pack (even when none of its presets
    is listed) with its presets that carry the colour filter's tag and, while the query matches
    anything, are among the search's matches. Rewinds the list arena, refreshes the pack
    visibility pairs and runs the query; the nodes live until the next call. */
ListedPack* filterPresetsList (PresetsUIState& state);
} // namespace vamba::gui::presets
