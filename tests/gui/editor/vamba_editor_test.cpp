/*
 * Opens the editor on a prepared processor and checks its starting layout, its reaction to bypass
 * and calibration state, the logging of edit-voice changes, the announcing of mouse presses, key
 * handling, and the state a reopened editor starts in. Each test opens its own editor through the
 * rig and, before it returns, closes it with close_editor using the same processor. The children
 * table lists each expected child's name, its bounds in canvas units and its starting visibility,
 * in stacking order; the first test walks the root's children by index against that table.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/editor/editor_rig.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
namespace vamba_editor_test
{
    // One row of the expected child list: the component name, its bounds relative to the root, and
    // whether it starts visible.
    struct ChildCase
    {
        const char* name;
        juce::Rectangle<int> bounds;
        bool visible;
    };

    // The editor's children from the bottom of the stacking order to the top, as it opens with
    // "bypass" off: the pop-ups, the calibration page, the mixer view and the overlays wait hidden.
    const ChildCase children[] = {
        { "Tooltip", { 1272, 635, 520, 60 }, false },
        { "Routing_Selector", { 540, 56, 93, 536 }, false },
        { "Routing_Menu", { 263, 56, 273, 578 }, false },
        { "Swing_Menu", { 263, 56, 249, 160 }, false },
        { "Settings_Menu", { 11, 56, 249, 445 }, false },
        { "Top_Bar", { 0, 0, 1252, 56 }, true },
        { "Visualizer", { 1252, 149, 560, 480 }, true },
        { "Bypass_Button", { 1464, 648, 138, 33 }, true },
        { "Calibration_Section", { 1252, 177, 560, 545 }, false },
        { "Master_Section", { 1252, 724, 560, 365 }, true },
        { "Pads_Section", { 0, 55, 1250, 667 }, true },
        { "Mix_Section", { 0, 55, 1250, 667 }, false },
        { "Duck_Menu", { 953, 596, 182, 456 }, false },
        { "Edit_Section", { 0, 722, 1252, 376 }, true },
        { "Bypass_Overlay", { 0, 0, 1822, 1098 }, false },
        { "PresetsEditorOverlay", { 0, 56, 1822, 1042 }, false },
        { "PresetsEditorOverlayExtra", { 1252, 10, 560, 46 }, false },
        { "Vamba_Logo", { 1427, 41, 215, 85 }, true },
    };

TEST (VambaEditor, OpensWithEverySectionInItsPlaceStackedInOrder)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    auto& root = editor->root_editor;

    // The count is checked first, so the indexed loop below cannot read past the table when a
    // child is added or removed.
    ASSERT_EQ (root.getNumChildComponents(), (int) std::size (children));
    for (int i = 0; i < root.getNumChildComponents(); ++i)
    {
        const auto& expected = children[i];
        const auto* child = root.getChildComponent (i);
        // The index is streamed with the name check, so a failure shows which slot of the stacking
        // order went wrong.
        EXPECT_EQ (child->getName(), expected.name) << i;
        EXPECT_EQ (child->getBounds(), expected.bounds) << expected.name;
        EXPECT_EQ (child->isVisible(), expected.visible) << expected.name;
        // Because no child is always-on-top, the table order alone decides which child covers
        // which; Bypass_Overlay, for example, sits above every section but below the presets
        // overlays and the logo.
        EXPECT_FALSE (child->isAlwaysOnTop()) << expected.name;
    }
    close_editor (rig.processor, editor);
}

TEST (VambaEditor, OpensWithTheBypassOverlayShownWhileBypassIsOn)
{
    Prepared_Processor rig;
    // The parameter is set before the editor exists, so the overlay's visibility must come from
    // the state the editor reads as it opens.
    rig.processor.getState().params.mixer.bypass->setValueNotifyingHost (1.0f);
    auto editor = open_editor (rig.processor);

    EXPECT_TRUE (child_named (editor->root_editor, "Bypass_Overlay")->isVisible());
    close_editor (rig.processor, editor);
}

TEST (VambaEditor, ACalibrationPageHidesTheVisualiserUntilItCloses)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    auto& context = editor->root_editor.context;
    auto* visualiser = child_named (editor->root_editor, "Visualizer");

    // Pages 1, 2 and 3 each hide the visualiser, and returning to 0 shows it again; every
    // assignment is followed by an explicit on_calibration_changed call, which the visibility
    // check depends on.
    for (uint32_t page : { 1u, 2u, 3u, 0u })
    {
        context.calibration_page = page;
        context.on_calibration_changed();
        EXPECT_EQ (visualiser->isVisible(), page == 0) << page;
    }
    close_editor (rig.processor, editor);
}

TEST (VambaEditor, EachChangeOfTheEditedVoiceWritesOneLine)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    // The capture starts after the editor opens, so any lines written while opening are not
    // counted.
    LogCapture log;

    // The second assignment repeats Snare_A, so the expected list holds two lines rather than
    // three: writing the voice that is already set logs nothing.
    rig.values().edit_voice = Voice::Snare_A;
    rig.values().edit_voice = Voice::Snare_A;
    rig.values().edit_voice = Voice::Crash;

    EXPECT_EQ (log.starting_with ("New edit voice: "), (std::vector<std::string> { "New edit voice: Snare_A", "New edit voice: Crash" }));
    close_editor (rig.processor, editor);
}

TEST (VambaEditor, APressAnywhereIsAnnouncedWithThePressedComponent)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    // Clicks are sent only after the editor is shown on the desktop.
    show_on_desktop (*editor);
    auto& root = editor->root_editor;

    std::vector<juce::String> pressed;
    auto listening = root.context.on_mouse_down.connect ([&] (const juce::MouseEvent& e) { pressed.push_back (e.eventComponent->getName()); });

    click_canvas (*editor, { 10.0f, 400.0f });    // the pads section, left of the grid
    click_canvas (*editor, { 1300.0f, 1070.0f }); // the master section, below its buttons
    click_canvas (*editor, { 1300.0f, 700.0f });  // the bare canvas beside the bypass button
    // The right-button press on the pads section is expected to be announced just like a left
    // press, with the same component name.
    click_canvas (*editor, { 10.0f, 400.0f }, juce::ModifierKeys::rightButtonModifier);

    // The bare canvas is the editor itself: it hears its own press both as the pressed component
    // and as the listener of everything inside it.
    EXPECT_EQ (pressed, (std::vector<juce::String> { "Pads_Section", "Master_Section", "", "", "Pads_Section" }));
    close_editor (rig.processor, editor);
}

TEST (VambaEditor, KeysArePassedOn)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    // The root accepts keyboard focus, yet keyPressed returns false for each key tried, which
    // leaves the key unconsumed for whoever handles it next.
    EXPECT_TRUE (editor->root_editor.getWantsKeyboardFocus());
    for (const auto& key : { juce::KeyPress ('a'), juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::spaceKey) })
        EXPECT_FALSE (editor->root_editor.keyPressed (key)) << key.getTextDescription();
    close_editor (rig.processor, editor);
}

TEST (VambaEditor, AReopenedEditorShowsThePadsAndNoCalibrationPage)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    // Mix mode and calibration page 2 are set on the first editor's context; the checks below
    // expect the reopened editor to start in the pads view on page 0 anyway.
    editor->root_editor.context.mix_mode = true;
    editor->root_editor.context.calibration_page = 2;
    close_editor (rig.processor, editor);

    editor = open_editor (rig.processor);
    auto& root = editor->root_editor;
    EXPECT_FALSE (root.context.mix_mode.get());
    EXPECT_EQ (root.context.calibration_page, 0u);
    // The visible sections must match the reset flags: Pads_Section is shown and Mix_Section is
    // hidden.
    EXPECT_TRUE (child_named (root, "Pads_Section")->isVisible());
    EXPECT_FALSE (child_named (root, "Mix_Section")->isVisible());
    close_editor (rig.processor, editor);
}
} // namespace vamba_editor_test
} // namespace vamba::test
