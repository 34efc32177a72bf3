#pragma once

#include <cstdint>

namespace vamba::gui
{
class Context;
enum class Master_Calibrate : uint32_t;

/** The values of `Context::calibration_page`. */
namespace calibration_page
{
    inline constexpr uint32_t closed = 0;
    inline constexpr uint32_t voice_synthesis = 1;
    inline constexpr uint32_t voice_effects = 2;
    inline constexpr uint32_t master = 3;
} // namespace calibration_page

/** The click action of a voice page's calibrate button (`page` 1 synthesis or 2 effects): opens that
    page of the edited voice, replacing any open page, or closes it when it is the one open. */
void toggle_voice_calibration_page (Context& context, uint32_t page);

/** The click action of a master page button: opens the master page showing `group`, replacing any
    open page, or closes it when that group is the one shown. */
void toggle_master_calibration_page (Context& context, Master_Calibrate group);

/** True while the page `page` is open (for `master`, with `group`'s bit set): the button is "on". */
bool is_calibration_page_open (const Context& context, uint32_t page);
bool is_master_calibration_page_open (const Context& context, Master_Calibrate group);

/** Has the page log its close with its title and hide, clears the page state and tells everyone. */
void close_calibration_page (Context& context);
} // namespace vamba::gui
