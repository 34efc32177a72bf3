#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
/** Gives the keyboard focus back, when a question, dialog or menu closes, to the component that
    had it when the popup opened. Left alone, the framework hands the focus of a closing popup to
    its parent's first focusable child, where Return or a typed letter then acts on something the
    person never chose. The popup calls `visibility_changing` from its `setVisible`, before the
    change: closing must move the focus while the popup still holds it. Message thread. */
class Focus_Return
{
public:
    void visibility_changing (juce::Component& popup, bool show);

private:
    void opening (juce::Component& popup);
    void closing (juce::Component& popup);

    juce::Component::SafePointer<juce::Component> before;
};
} // namespace vamba::gui
