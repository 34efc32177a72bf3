#include <gtest/gtest.h>

#include "testing/keys.h"
#include "testing/pictures.h"
#include "tests/gui/sections/mix_page/mix_page_rig.h"

namespace vamba::test
{
namespace duck_menu_keys
{
    /** Lies over a component, lets every press through and counts how often the window paints
        that area, which tells whether the component under it was drawn again. */
    struct Paint_Probe : juce::Component
    {
        explicit Paint_Probe (juce::Component& over)
        {
            setInterceptsMouseClicks (false, false);
            over.addAndMakeVisible (this);
            setBounds (over.getLocalBounds());
        }
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };

    void open_duck_menu (Mix_Page_Rig& rig)
    {
        rig.click (*rig.page->duck_menu_button);
        ASSERT_TRUE (rig.page->duck_menu->isVisible());
    }

    /** Lets the window draw whatever is pending, so what follows starts from a window at rest. */
    void let_the_window_paint() { run_messages_for (200); }

    /** Runs the message loop until the window has drawn the probed component again. */
    bool paints_again (Paint_Probe& probe)
    {
        return run_messages_until ([&probe] { return probe.paints > 0; });
    }
} // namespace duck_menu_keys

using namespace duck_menu_keys;

TEST (DuckMenuButton, ItsArrowIsDrawnAgainWhenAPressElsewhereClosesTheMenu)
{
    Mix_Page_Rig rig;
    open_duck_menu (rig);
    // As when the window does not hold the keyboard focus: no focus change repaints the button.
    rig.page->duck_menu_button->giveAwayKeyboardFocus();
    Paint_Probe probe { *rig.page->duck_menu_button };
    let_the_window_paint();
    probe.paints = 0;

    click_canvas (*rig.editor, { 1300.0f, 700.0f }); // the bare canvas beside the bypass button
    paints_again (probe);

    EXPECT_FALSE (rig.page->duck_menu->isVisible());
    EXPECT_GT (probe.paints, 0);
    probe.setVisible (false);
    save_picture (*rig.page->duck_menu_button, "ducking_button_after_its_menu_closed");
}

TEST (DuckMenu, EscapeClosesItAndTheArrowFollows)
{
    Mix_Page_Rig rig;
    Paint_Probe probe { *rig.page->duck_menu_button };
    let_the_window_paint();
    // The key follows the press at once, as a person's would: no other window takes the focus.
    open_duck_menu (rig);
    EXPECT_TRUE (press_key (*rig.editor, juce::KeyPress::escapeKey));
    paints_again (probe);

    EXPECT_FALSE (rig.page->duck_menu->isVisible());
    EXPECT_GT (probe.paints, 0);
    // With nothing open the key is passed on.
    EXPECT_FALSE (press_key (*rig.editor, juce::KeyPress::escapeKey));
}
} // namespace vamba::test
