#pragma once

#include <gtest/gtest.h>

#include "gui/sections/top_bar/top_bar.h"
#include "tests/gui/sections/edit/edit_rig.h"

namespace vamba::test
{
/** An editor open on the desktop over a prepared processor, with its top bar at hand. Presses go
    through the editor's window, as the display delivers them. */
struct Open_Top_Bar : Open_Edit_Section
{
    gui::Top_Bar& bar()
    {
        auto* found = dynamic_cast<gui::Top_Bar*> (child_named (editor->root_editor, "Top_Bar"));
        EXPECT_NE (found, nullptr);
        return *found;
    }

    /** A press and release on the middle of a component, with `mods` held. */
    void click (juce::Component& component, juce::ModifierKeys mods = pointer::left)
    {
        click_canvas (centre_of (component), mods);
    }

    /** The pointer moving onto the middle of a component, no button held. */
    void hover (juce::Component& component) { move_pointer (centre_of (component)); }

    void move_pointer (juce::Point<float> canvas_point) { pointer::move (editor->root_editor, canvas_point); }

    /** A place of the top bar where no control sits: a press there is a press "elsewhere". */
    static constexpr juce::Point<float> empty_spot_of_bar { 1150.0f, 30.0f };
};
} // namespace vamba::test
