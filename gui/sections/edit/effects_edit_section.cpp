/*
 * Defines the effects page's design: its calibration page, title, layout rectangles, tooltip,
 * random set, parameters and slider flags, which the shared voice edit page reads.
 */
#include "gui/sections/edit/effects_edit_section.h"

#include "gui/sections/calibration/calibration_pages.h"

namespace vamba::gui
{
// Choosing the calibration page `voice_effects` makes the settings button open this voice's
// effects calibration groups.
const Voice_Edit_Page_Design Effects_Edit_Section::design {
    .calibration_page = calibration_page::voice_effects,
    .title = "effects",
    .title_area = { 145, 11, 125, 29 },
    .first_slider_x = 13,
    .random_button = { 386, 18, 17, 17 },
    .settings_button = { 10, 15, 22, 22 },
    .settings_tooltip = Tooltip_Id::Effects_Calibration,
    .random_set = state::effect_random_set,
    .parameters = effects_page_parameters,
    .flags = effects_slider_flags,
};
} // namespace vamba::gui
