#include "gui/presets/update_presets_list.h"

#include "gui/presets/presets_ui_state.h"

namespace vamba::gui::presets
{
void updatePresetsList (ScrollablePresetsList*, PresetsUIState&)
{
}
} // namespace vamba::gui::presets
