/*
 * Warns, in a box that does not block the caller, that the settings file could not be written,
 * naming its full path and the reason.
 */
#include "app/kit_save_notice.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba
{
void show_kit_save_failure (const juce::File& settingsFile, const juce::String& reason)
{
    // Without a primary display there is nowhere to show the box, so nothing is shown.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle ("The kit can't be saved")
                             .withMessage ("Vamba can't write " + settingsFile.getFullPathName() + ": " + reason
                                           + ".\n\nChanges to the kit since the last save will be lost when Vamba quits. "
                                             "Each change tries again.")
                             .withButton ("OK");
    // A null callback: the OK button only closes the box.
    juce::AlertWindow::showAsync (options, nullptr);
}
} // namespace vamba
