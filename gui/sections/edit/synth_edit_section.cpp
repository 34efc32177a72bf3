/*
 * Fills in the synthesis page's design, which Synth_Edit_Section hands to Voice_Edit_Page: title,
 * places, calibration page, randomise set and the parameter and flag functions.
 */
#include "gui/sections/edit/synth_edit_section.h"

#include "gui/sections/calibration/calibration_pages.h"

namespace vamba::gui
{
const Voice_Edit_Page_Design Synth_Edit_Section::design {
    .calibration_page = calibration_page::voice_synthesis,
    .title = "synthesize",
    .title_area = { 143, 11, 125, 29 },
    .first_slider_x = 12,
    .random_button = { 385, 18, 17, 17 },
    .settings_button = { 11, 15, 22, 22 },
    .settings_tooltip = Tooltip_Id::Voice_Calibration,
    .random_set = state::synth_random_set,
    .parameters = synth_page_parameters,
    .flags = synth_slider_flags,
};
} // namespace vamba::gui
