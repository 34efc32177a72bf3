#include "gui/controls/focus_return.h"

namespace vamba::gui
{
void Focus_Return::visibility_changing (juce::Component& popup, bool show)
{
    if (show == popup.isVisible())
        return;
    if (show)
        opening (popup);
    else
        closing (popup);
}

void Focus_Return::opening (juce::Component& popup)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    before = focused != &popup && ! popup.isParentOf (focused) ? focused : nullptr;
}

void Focus_Return::closing (juce::Component& popup)
{
    auto* back_to = before.getComponent();
    before = nullptr;
    // Focus the person moved elsewhere while the popup was open stays where it is.
    if (! popup.hasKeyboardFocus (true))
        return;

    if (back_to != nullptr && back_to->isShowing() && back_to != &popup && ! popup.isParentOf (back_to))
    {
        back_to->grabKeyboardFocus();
        return;
    }
    // Nothing to go back to: the nearest enclosing component that takes keys (the editor).
    for (auto* parent = popup.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        if (parent->getWantsKeyboardFocus() && parent->isShowing())
        {
            parent->grabKeyboardFocus();
            return;
        }
    }
    popup.giveAwayKeyboardFocus();
}
} // namespace vamba::gui
