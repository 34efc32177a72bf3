/*
 * Tests the mix page's drag button. Its on_drag handler is replaced by a counter, which checks
 * that each press, drag and release starts at most one export however many drag events it has, and
 * that a plain click starts none. A second test checks that a drag far out of the page leaves the
 * edited voice, the page's visibility and the tooltip as they were.
 */
#include <gtest/gtest.h>

#include "tests/gui/sections/mix_page/mix_page_rig.h"

namespace vamba::test
{
TEST (MixPageDragButton, StartsAtMostOneExportPerPressDragAndRelease)
{
    struct Case
    {
        const char* name;
        int gestures;
        int drag_events_each;
        int exports;
    };
    const Case cases[] = {
        { "a plain click", 1, 0, 0 },
        { "one drag of one event", 1, 1, 1 },
        { "one drag of eight events", 1, 8, 1 },
        { "three drags of five events", 3, 5, 3 },
    };

    for (const auto& [name, gestures, drag_events_each, expected] : cases)
    {
        Mix_Page_Rig rig;
        int exports = 0;
        // Counting calls of on_drag stands for starting an export, so nothing is really exported.
        rig.page->drag_button->on_drag = [&exports] (const juce::MouseEvent&) { ++exports; };

        for (int g = 0; g < gestures; ++g)
        {
            if (drag_events_each == 0)
                rig.click (*rig.page->drag_button);
            else
                rig.drag (*rig.page->drag_button, 40.0f, -30.0f, drag_events_each);
        }
        EXPECT_EQ (exports, expected) << name;
    }
}

TEST (MixPageDragButton, ADragOutOfThePageLeavesTheEditorAsItWas)
{
    Mix_Page_Rig rig;
    rig.edit (Voice::Cowbell);
    rig.drag (*rig.page->drag_button, 200.0f, -300.0f, 6);
    // Lets pending messages run so any late effect of the drag shows before the checks.
    run_messages_for (50);

    EXPECT_EQ (rig.context().edit_voice->get(), Voice::Cowbell);
    EXPECT_TRUE (rig.page->isShowing());
    EXPECT_EQ (rig.context().current_tooltip, gui::Tooltip_Id::None);
}
} // namespace vamba::test
