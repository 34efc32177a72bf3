#include "gui/sections/calibration/calibration_pages.h"

#include "gui/context/context.h"
#include "gui/controls/tooltip.h"

namespace vamba::gui
{
namespace
{
    /** Opens the page the state now names: the tooltip goes (it lies inside the page), the page is
        rebuilt, then shown. */
    void show_page (Context& context)
    {
        if (context.tooltip != nullptr)
            context.tooltip->setVisible (false);
        context.on_calibration_opening();
    }
} // namespace

bool is_calibration_page_open (const Context& context, uint32_t page)
{
    return context.calibration_page == page;
}

bool is_master_calibration_page_open (const Context& context, Master_Calibrate group)
{
    return context.calibration_page == calibration_page::master
           && context.master_calibrate_pages.test (static_cast<size_t> (group));
}

namespace
{
    /** The click rule every opening button follows: the master bits are cleared first; the page that
        is open closes, any other opens with the state `open_page` sets. */
    template <typename Open_Page>
    void toggle_page (Context& context, bool was_open, Open_Page&& open_page)
    {
        context.master_calibrate_pages.reset();
        if (was_open)
        {
            close_calibration_page (context);
            return;
        }
        open_page();
        show_page (context);
    }
} // namespace

void toggle_voice_calibration_page (Context& context, uint32_t page)
{
    toggle_page (context, is_calibration_page_open (context, page), [&context, page] { context.calibration_page = page; });
}

void toggle_master_calibration_page (Context& context, Master_Calibrate group)
{
    toggle_page (context, is_master_calibration_page_open (context, group), [&context, group] {
        context.calibration_page = calibration_page::master;
        context.master_calibrate_pages.set (static_cast<size_t> (group));
    });
}

void close_calibration_page (Context& context)
{
    context.on_calibration_closing();
    context.calibration_page = calibration_page::closed;
    context.master_calibrate_pages.reset();
    context.on_calibration_changed();
}
} // namespace vamba::gui
