#pragma once

#include <gtest/gtest.h>

#include "gui/sections/edit/edit_section.h"
#include "gui/sections/edit/effects_edit_section.h"
#include "gui/sections/edit/synth_edit_section.h"
#include "tests/gui/editor/editor_rig.h"

namespace vamba::test
{
/** An editor open on the desktop over a prepared processor, with its edit section at hand. */
struct Open_Edit_Section
{
    Open_Edit_Section()
    {
        show_on_desktop (*editor);
        run_messages_for (50);
    }

    ~Open_Edit_Section() { close_editor (rig.processor, editor); }

    gui::Context& context() { return editor->root_editor.context; }
    gui::Edit_Section& section() { return *dynamic_cast<gui::Edit_Section*> (child_named (editor->root_editor, "Edit_Section")); }
    gui::Voice_Edit_Page& synth_page() { return *section().synth_page; }
    gui::Voice_Edit_Page& effects_page() { return *section().effects_page; }

    /** The parameter the host learns a control stands for; null for an unbound control. */
    juce::RangedAudioParameter* bound_parameter (juce::Component& control)
    {
        const auto found = context().parameter_bindings.find (&control);
        return found == context().parameter_bindings.end() ? nullptr : found->second;
    }

    /** Where a point of a component lies on the canvas. */
    juce::Point<float> on_canvas (juce::Component& component, juce::Point<float> local)
    {
        return editor->root_editor.getLocalPoint (&component, local);
    }

    juce::Point<float> centre_of (juce::Component& component)
    {
        return on_canvas (component, component.getLocalBounds().toFloat().getCentre());
    }

    /** A press and release at a point of the canvas, with `mods` held (the left button at least). */
    void click_canvas (juce::Point<float> point, juce::ModifierKeys mods = pointer::left)
    {
        pointer::click (editor->root_editor, point, mods);
    }

    /** A left-button press at `from`, a drag through the display to `to`, and the release, as a
        person's hand makes them. */
    void drag_canvas (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = pointer::left)
    {
        pointer::drag (editor->root_editor, from, to, 8, mods);
    }

    Prepared_Processor rig;
    std::unique_ptr<Editor> editor = open_editor (rig.processor);
};
} // namespace vamba::test
