/*
 * Routes a right-click on a bound control to the host's own menu for that parameter.
 */
#include "gui/controls/host_context_menu.h"

#include "gui/controls/control_context.h"

namespace vamba::gui
{
bool show_host_context_menu (Control_Context& context, juce::RangedAudioParameter* parameter, const juce::MouseEvent& press)
{
    if (parameter == nullptr || ! press.mods.isPopupMenu())
        return false;

    if (auto* host = context.editor.getHostContext())
        if (auto menu = host->getContextMenuForParameter (parameter))
            menu->showNativeMenu (context.editor.getMouseXYRelative());

    // This is returned even with no host context or no menu, so the control never treats that
    // click as an edit.
    return true;
}
} // namespace vamba::gui
