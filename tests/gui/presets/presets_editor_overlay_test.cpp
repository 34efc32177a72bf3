/*
 * Tests the veils that the browser lays over the editor: a full overlay below the top strip, which
 * holds the browser window and the hover label, and an extra piece over the right end of the top
 * strip. The tests check their bounds and stacking, that both follow isShowingBrowser, and that a
 * press outside the window closes the browser. They also check where showHoverLabelFor places the
 * label for each control ID and what it names, and that the label's polling timer runs only while
 * the browser is open with tooltips on.
 */
#include "gui/presets/presets_editor_overlay.h"

#include "gui/presets/custom_preset_tooltip.h"
#include "gui/presets/hover_label_places.h"
#include "tests/gui/presets/browser_state_rig.h"

namespace presets_editor_overlay_test
{
using namespace vamba;
using vamba::test::BrowserStateRig;

struct OverlayRig : BrowserStateRig
{
    gui::presets::PresetsEditorOverlay& overlay() { return editor->root_editor.presets_overlay; }
    gui::presets::PresetsEditorOverlayExtra& extra() { return editor->root_editor.presets_overlay_extra; }
    // The tooltip switch lives in the editor's shared context, so it is reset here after tests
    // that change it.
    ~OverlayRig() override { editor->root_editor.context.show_tooltips->reset(); }

    void set_tooltips (bool on) { editor->root_editor.context.show_tooltips->set (on); }
};

TEST_F (OverlayRig, TheVeilsSitOverTheEditorAndHoldTheWindow)
{
    EXPECT_EQ (overlay().getParentComponent(), &editor->root_editor);
    EXPECT_EQ (overlay().getBounds(), juce::Rectangle<int> (0, 56, 1822, 1042));
    EXPECT_EQ (extra().getBounds(), juce::Rectangle<int> (1252, 10, 560, 46));
    ASSERT_NE (overlay().window, nullptr);
    EXPECT_EQ (overlay().window->getParentComponent(), &overlay());
    EXPECT_EQ (overlay().window->getBounds(), juce::Rectangle<int> (114, 10, 1032, 1032));
    // The label lies above the window.
    EXPECT_GT (overlay().getIndexOfChildComponent (overlay().tooltip), overlay().getIndexOfChildComponent (overlay().window));
}

TEST_F (OverlayRig, TheVeilsShowExactlyWhileTheBrowserIsOpen)
{
    EXPECT_FALSE (overlay().isVisible());
    EXPECT_FALSE (extra().isVisible());
    // Open, close and reopen, so both veils are seen to follow the switch both ways and more than
    // once.
    for (const bool open : { true, false, true })
    {
        browser().isShowingBrowser.set (open);
        EXPECT_EQ (overlay().isVisible(), open);
        EXPECT_EQ (extra().isVisible(), open);
    }
}

struct ClickCase
{
    juce::Point<float> canvasPoint;
    bool staysOpen;
    const char* where;
};

// In root editor coordinates the window spans x 114 to 1146 and y 66 to 1098 (overlay 56 plus
// window 10), so 600, 600 lands inside it; 1500, 30 lies on the extra at 1252 to 1812 by 10 to 56.
const ClickCase clickCases[] = {
    { { 50.0f, 500.0f }, false, "the veil left of the window" },
    { { 1500.0f, 300.0f }, false, "the veil right of the window" },
    { { 1500.0f, 30.0f }, false, "the veil over the top strip" },
    { { 600.0f, 600.0f }, true, "inside the window" },
};

TEST_F (OverlayRig, APressOnAVeilClosesTheBrowser)
{
    test::show_on_desktop (*editor);
    for (const auto& [point, staysOpen, where] : clickCases)
    {
        // Reopened before each press, since a press on a veil closes the browser.
        browser().isShowingBrowser.set (true);
        test::click_canvas (*editor, point);
        EXPECT_EQ (browser().isShowingBrowser.get(), staysOpen) << where;
        EXPECT_EQ (overlay().isVisible(), staysOpen) << where;
    }
}

// For presetLefty, 500 + (30 - 220) / 2 = 405 and 30 + 30 + 18 = 78; presetFakeShop's label goes
// above, at 900 - 55 = 845. The last three cases put the label beside the control instead: right
// of presetSignleColour, left of goto and of eye.
struct LabelCase
{
    const char* componentId;
    juce::Rectangle<int> control; // in the overlay's coordinates
    const char* text;
    juce::Rectangle<int> label;
};

// Above: x + (w - lw) / 2, y - 40 - 15; below: x + (w - lw) / 2, y + h + 18; halving truncates.
const LabelCase labelCases[] = {
    { "presetFakeShop", { 200, 900, 41, 40 }, "Shop expansion packs", { 200 + (41 - 200) / 2, 900 - 55, 200, 40 } },
    { "presetLefty", { 500, 30, 30, 30 }, "Go to previous preset", { 405, 78, 220, 40 } },
    { "presetRighty", { 540, 30, 30, 30 }, "Go to next preset", { 465, 78, 180, 40 } },
    { "presetFilterByC", { 600, 30, 30, 30 }, "Sort by tag", { 555, 78, 120, 40 } },
    { "presetRandomB", { 640, 30, 30, 30 }, "Load random preset", { 555, 78, 200, 40 } },
    { "presetSaveB", { 680, 30, 30, 30 }, "Save preset", { 630, 78, 130, 40 } },
    { "presetDeleteB", { 720, 30, 30, 30 }, "Delete preset", { 670, 78, 130, 40 } },
    { "presetImportB", { 125, 40, 20, 20 }, "Import preset pack", { 45, 78, 180, 40 } },
    { "presetCreateB", { 160, 40, 20, 20 }, "Create preset pack", { 80, 78, 180, 40 } },
    { "presetEditPack", { 300, 400, 30, 30 }, "Edit pack", { 265, 345, 100, 40 } },
    { "presetSignleColour", { 900, 300, 20, 20 }, "Tag preset", { 980, 285, 100, 40 } },
    { "goto", { 150, 200, 300, 150 }, "Go to pack", { 50, 275, 100, 40 } },
    { "eye", { 400, 220, 30, 30 }, "Show/Hide", { 278, 205, 100, 40 } },
};

TEST_F (OverlayRig, TheHoverLabelNamesTheControlBesideIt)
{
    browser().isShowingBrowser.set (true);
    for (const auto& [id, control, text, label] : labelCases)
    {
        // The label is chosen by component ID and placed from the probe's bounds, so a bare
        // component with that ID is enough; it leaves the overlay when destroyed at the end of
        // each pass.
        juce::Component probe;
        probe.setComponentID (id);
        overlay().addAndMakeVisible (probe);
        probe.setBounds (control);

        overlay().showHoverLabelFor (probe);
        EXPECT_EQ (overlay().tooltip->text, text) << id;
        EXPECT_EQ (overlay().tooltip->getBounds(), label) << id;
        EXPECT_TRUE (overlay().tooltip->isVisible()) << id;
    }
}

TEST_F (OverlayRig, AControlWithoutALabelHidesIt)
{
    browser().isShowingBrowser.set (true);
    juce::Component named, other, unnamed;
    named.setComponentID ("presetSaveB");
    // "presetSave" is a prefix of a labelled ID, so only an exact ID match gives a label; the
    // unnamed component has an empty ID.
    other.setComponentID ("presetSave");
    for (auto* c : { &named, &other, &unnamed })
        overlay().addAndMakeVisible (c);

    for (auto* control : { &other, &unnamed })
    {
        // Showing a labelled control first makes each pass prove that the label is hidden and its
        // text cleared, not merely never shown.
        overlay().showHoverLabelFor (named);
        ASSERT_TRUE (overlay().tooltip->isVisible());
        overlay().showHoverLabelFor (*control);
        EXPECT_FALSE (overlay().tooltip->isVisible());
        EXPECT_EQ (overlay().tooltip->text, "");
    }
}

TEST_F (OverlayRig, TheLabelPollRunsOnlyWhileOpenWithTooltipsOn)
{
    struct Case
    {
        bool open, tooltips, polling;
    };
    // Each case is open, tooltips, expected polling; the sequence turns polling on, off through
    // tooltips, on again, then off by closing.
    constexpr Case cases[] = { { false, true, false }, { true, true, true }, { true, false, false }, { true, true, true }, { false, true, false } };

    juce::Component named;
    named.setComponentID ("presetSaveB");
    overlay().addAndMakeVisible (named);
    for (const auto& [open, tooltips, polling] : cases)
    {
        set_tooltips (tooltips);
        browser().isShowingBrowser.set (open);
        overlay().showHoverLabelFor (named);
        // A change of either switch lands on the label at once.
        set_tooltips (! tooltips);
        set_tooltips (tooltips);
        EXPECT_EQ (overlay().isTimerRunning(), polling) << open << tooltips;
        if (! polling)
        {
            EXPECT_FALSE (overlay().tooltip->isVisible()) << open << tooltips;
            EXPECT_EQ (overlay().tooltip->text, "") << open << tooltips;
        }
    }
}

TEST_F (OverlayRig, TheLabelStaysHiddenWhileTooltipsAreOff)
{
    set_tooltips (false);
    browser().isShowingBrowser.set (true);
    // Calling the poll directly while tooltips are off must not bring the label back.
    overlay().timerCallback();
    EXPECT_FALSE (overlay().tooltip->isVisible());
}
} // namespace presets_editor_overlay_test
