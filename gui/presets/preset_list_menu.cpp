/*
 * Builds the preset column by allocating the scrolling list in the state's component arena,
 * filling it once, then subscribing it to state signals kept in state.connections. Database or
 * listing changes rebuild the list, and it also follows the loaded preset, a picked pack and
 * retagged records.
 */
#include "gui/presets/preset_list_menu.h"

#include <algorithm>

#include "gui/presets/presets_ui_state.h"
#include "gui/presets/scrollable_presets_list.h"
#include "gui/presets/update_presets_list.h"

namespace vamba::gui::presets
{
PresetListMenu::PresetListMenu (PresetsUIState& state, const juce::Rectangle<float>& bounds)
{
    setBounds (bounds.toNearestInt());

    list = state.componentArena.allocate<ScrollablePresetsList>();
    addAndMakeVisible (list);
    // Inset 10 units on each side: the window's 808 x 954 bounds give a 788 x 934 list, and
    // std::max keeps the size at zero for a menu under 20 units.
    list->setBounds (10, 10, std::max (getWidth() - 20, 0), std::max (getHeight() - 20, 0));

    // Relays through the menu's own callbacks, read at call time, so the window can set them after
    // construction.
    list->onPreviousPreset = [this]
    {
        if (onPreviousPreset)
            onPreviousPreset();
    };
    list->onNextPreset = [this]
    {
        if (onNextPreset)
            onNextPreset();
    };

    updatePresetsList (list, state);
    list->markCurrentPreset (state.currentPreset);

    state.connections += state.databaseChanged.connect ([this, &state] { updatePresetsList (list, state); });
    state.connections += state.listChanged.connect ([this, &state] { updatePresetsList (list, state); });
    state.connections += state.currentPresetChanged.connect ([this] (const vamba::presets::PresetDatabase::PresetInfo* current)
                                                             { list->markCurrentPreset (current); });
    state.connections += state.packSelected.connect ([this] (const vamba::presets::PresetDatabase::PackInfo& pack) { list->scrollToPack (pack); });
    state.connections += state.database->preset_info_changed.connect ([this] (const vamba::presets::PresetDatabase::PresetInfo& record)
                                                                      { list->followTag (record); });
}
} // namespace vamba::gui::presets
