#pragma once

namespace juce
{
class MouseEvent;
class RangedAudioParameter;
} // namespace juce

namespace vamba::gui
{
class Control_Context;

/** The press of a bound control that belongs to the host: a context-menu click (right button) on a
    control bound to `parameter` shows the host's menu for that parameter, when the host offers one,
    at the mouse position in the plug-in editor. True when the press was such a click (it is then
    consumed even without a menu); false for every other press and for unbound controls. */
bool show_host_context_menu (Control_Context& context, juce::RangedAudioParameter* parameter, const juce::MouseEvent& press);
} // namespace vamba::gui
