#pragma once

namespace vamba::gui::presets
{
class PresetsUIState;
class ScrollablePresetsList;

/** Rebuilds the list's rows from the database: the shown packs in database order, each with a
    header row (none for the INIT pack) and its presets that pass the colour filter and, while a
    query matches anything, the search. The search's result stays in the controller. */
void updatePresetsList (ScrollablePresetsList* list, PresetsUIState& state);
} // namespace vamba::gui::presets
