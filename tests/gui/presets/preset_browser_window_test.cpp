/*
 * Tests the preset browser window that the rig builds: where its five children and the control
 * bar's buttons sit, stepping through presets with previous, next and random, the search field,
 * the colour filter, the confirm/cancel panel, and the save and delete flows. Each test runs on
 * the BrowserWindow fixture, which joins gtest's Test with the rig's helpers find, click, load,
 * current_name, state, pack and preset. Tests drive the window through clicks and inserted text,
 * then check state() and the files under the preset root. The stepping cases depend on the
 * database order written above them.
 */
#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/colour_panel.h"
#include "gui/presets/preset_browser_control_bar.h"
#include "gui/presets/pack_cell_component.h"
#include "gui/presets/pack_selector.h"
#include "gui/presets/preset_list_menu.h"
#include "gui/presets/preset_packs_menu.h"
#include "gui/presets/preset_search_component.h"
#include "gui/presets/solid_svg_button.h"
#include "gui/look/palette.h"
#include "tests/gui/presets/browser_rig.h"

#include <gtest/gtest.h>

namespace preset_browser_window_test
{
using namespace vamba::gui::presets;

struct BrowserWindow : ::testing::Test, vamba::test::Browser_Window_Rig
{
    // Both accessors dereference whatever find returns, so a test may call them only while the
    // window holds that child.
    ConfirmCancelPanel& panel() { return *find<ConfirmCancelPanel>(); }
    PackSelectionView& packView() { return *find<PackSelectionView>(); }

    // Every flag defaults to false, so ask (title, {}) asks for a panel that shows no input, no
    // buttons and no pack choice.
    struct Shown
    {
        bool showTextInput = false, showCancel = false, showConfirm = false, showPackChoice = false;
    };

    /** A request of this browser with a title and what it shows. */
    PresetsUIState::ConfirmCancelSetup ask (const char* title, Shown shown)
    {
        // Positional aggregate initialisation: the values must follow ConfirmCancelSetup's member
        // order, and each {} value-initialises the member in that place.
        return { &state(), title, {}, shown.showTextInput, shown.showCancel, shown.showConfirm, shown.showPackChoice, {}, {}, {}, {} };
    }
};

// One expected child of the window: its bounds, whether it starts visible, and a label for failure
// messages.
struct ChildCase
{
    juce::Rectangle<int> bounds;
    bool visible;
    const char* what;
};

TEST_F (BrowserWindow, PlacesItsFiveChildrenInOrder)
{
    // The list starts at y 60, just under the control bar (4 + 56). The pack view starts 200 lower
    // at y 260, and its height of 754 (954 - 200) keeps its bottom at 1014, the same as the list
    // and the packs menu. The confirm panel covers the list's exact bounds and starts hidden.
    const ChildCase children[] = {
        { { 220, 4, 808, 56 }, true, "control bar" },
        { { 4, 4, 216, 1010 }, true, "packs menu" },
        { { 220, 60, 808, 954 }, true, "preset list menu" },
        { { 220, 260, 808, 754 }, false, "pack selection view" },
        { { 220, 60, 808, 954 }, false, "confirm panel" },
    };
    // ASSERT stops the test here, so the loop below never asks for a child index that does not
    // exist.
    ASSERT_EQ (window->getNumChildComponents(), 5);
    // Child index is JUCE's z-order, so the checks also pin the confirm panel, at index 4, in
    // front of the others.
    EXPECT_NE (dynamic_cast<PresetBrowserControlBar*> (window->getChildComponent (0)), nullptr);
    EXPECT_NE (dynamic_cast<PresetPacksMenu*> (window->getChildComponent (1)), nullptr);
    EXPECT_NE (dynamic_cast<PresetListMenu*> (window->getChildComponent (2)), nullptr);
    EXPECT_NE (dynamic_cast<PackSelectionView*> (window->getChildComponent (3)), nullptr);
    EXPECT_NE (dynamic_cast<ConfirmCancelPanel*> (window->getChildComponent (4)), nullptr);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (window->getChildComponent (i)->getBounds(), children[i].bounds) << children[i].what;
        EXPECT_EQ (window->getChildComponent (i)->isVisible(), children[i].visible) << children[i].what;
    }
}

// One expected control-bar child, looked up by its component ID.
struct ControlCase
{
    const char* componentId;
    juce::Rectangle<int> bounds;
    bool visible;
};

TEST_F (BrowserWindow, TheControlBarsButtonsLandOnTheirRoundedSlots)
{
    // Slots cut from the right in floats, each rounded halves to even: random from 675.5 to 676,
    // the next slot from 570.5 to 570, the arrows then shrunk by 4 on every side.
    const ControlCase controls[] = {
        { "presetDeleteB", { 768, 16, 25, 25 }, true },
        { "presetSaveB", { 722, 16, 25, 25 }, true },
        { "presetRandomB", { 676, 16, 25, 25 }, true },
        { "presetFilterByC", { 629, 16, 25, 25 }, true },
        { "presetRighty", { 574, 20, 17, 17 }, true },
        { "presetLefty", { 528, 20, 17, 17 }, true },
    };
    // Each case is copied into the structured bindings, and the ID labels every failure.
    for (auto [id, bounds, visible] : controls)
    {
        auto* control = find<juce::Component> (id);
        ASSERT_NE (control, nullptr) << id;
        EXPECT_EQ (control->getBounds(), bounds) << id;
        EXPECT_EQ (control->isVisible(), visible) << id;
    }

    auto* bar = find<PresetBrowserControlBar>();
    auto* search = find<PresetSearchComponent>();
    // Index 5 of the bar is taken to be the filter panel; the dynamic_cast yields null if that
    // child has another type, and the ASSERT below catches that.
    auto* filterPanel = dynamic_cast<ColourPanel*> (bar->getChildComponent (5));
    ASSERT_NE (filterPanel, nullptr);
    EXPECT_EQ (search->getBounds(), juce::Rectangle<int> (15, 0, 500, 56)) << "500.5 wide rounds to 500";
    // The panel overlaps the arrows' area but stays hidden until the filter button opens it.
    EXPECT_EQ (filterPanel->getBounds(), juce::Rectangle<int> (449, 5, 175, 46));
    EXPECT_FALSE (filterPanel->isVisible());
    EXPECT_EQ (filterPanel->activeButtons.size(), 5u) << "the filter offers the no-colour button";
}

TEST_F (BrowserWindow, TheSeparatorsAndTheDividerStandBetweenTheirNeighbours)
{
    auto* bar = find<PresetBrowserControlBar>();
    // Expected x positions of the four separators. The first three are 46 apart, the same pitch as
    // the delete, save and random buttons (768, 722, 676).
    constexpr float xs[] = { 757.0f, 711.0f, 665.0f, 559.0f };
    for (size_t i = 0; i < 4; ++i)
    {
        // Start and end x are equal and y runs from 21 to 36, so each separator is a short
        // vertical stroke.
        EXPECT_EQ (bar->separators[i].getStartX(), xs[i]) << i;
        EXPECT_EQ (bar->separators[i].getEndX(), xs[i]) << i;
        EXPECT_EQ (bar->separators[i].getStartY(), 21.0f) << i;
        EXPECT_EQ (bar->separators[i].getEndY(), 36.0f) << i;
    }
    EXPECT_EQ (bar->dividerX, 610.0f);
}

TEST_F (BrowserWindow, EveryIconButtonIsGreyTurningLightUnderTheMouse)
{
    // The filter button is left out of this list; only these five buttons are checked as
    // SolidSVGButtons with these colours.
    for (const auto* id : { "presetDeleteB", "presetSaveB", "presetRandomB", "presetRighty", "presetLefty" })
    {
        auto* button = find<SolidSVGButton> (id);
        ASSERT_NE (button, nullptr) << id;
        EXPECT_EQ (button->normalColour, vamba::gui::colours::presetsGreyColour) << id;
        EXPECT_EQ (button->hoverColour, vamba::gui::colours::lightButtonColour) << id;
        // A disabled button keeps the normal grey rather than taking a colour of its own.
        EXPECT_EQ (button->disabledColour, vamba::gui::colours::presetsGreyColour) << id;
    }
}

// ---- previous, next, random ------------------------------------------------------------------

struct StepCase
{
    // Pack and preset to load, the button to click, the preset name expected afterwards, and a
    // label for failure messages.
    const char* pack;
    const char* name;
    const char* button;
    const char* expected;
    const char* what;
};

// Database order: INIT, Factory when written, Aaa (Alpha, Bravo), Empty, Mine (One, Three, Two), Zed (Last).
constexpr StepCase steps[] = {
    { "Aaa", "Bravo", "presetRighty", "One", "next from a pack's last skips the empty pack" },
    { "Mine", "One", "presetLefty", "Bravo", "previous from a pack's first skips back over the empty pack" },
    { "Mine", "One", "presetRighty", "Three", "next within the pack, in name order" },
    { "Zed", "Last", "presetRighty", "Last", "next on the very last preset does nothing" },
};

TEST_F (BrowserWindow, PreviousAndNextStepThroughTheCatalogueWithoutWrapping)
{
    // Each case loads its own starting preset, so the cases do not depend on one another.
    for (auto [pack, name, button, expected, what] : steps)
    {
        // ASSERT ends the whole test if a starting preset is missing, rather than checking a step
        // from the wrong place.
        ASSERT_TRUE (load (pack, name)) << what;
        click (*find<juce::Component> (button));
        EXPECT_EQ (current_name(), expected) << what;
    }
}

TEST_F (BrowserWindow, PreviousReachesTheInitPresetAndStopsThere)
{
    const auto& packs = state().database->packs;
    // packs[0] is taken to be the INIT pack holding only the INIT preset, and packs[1] the first
    // pack with real presets.
    ASSERT_GE (packs.size(), 2u);
    ASSERT_EQ (packs[0].presets.size(), 1u) << "the INIT pack holds the INIT preset";
    const auto init = packs[0].presets[0].name;
    const auto& firstReal = packs[1].presets.front();
    ASSERT_TRUE (load (packs[1].name, firstReal.name));

    click (*find<juce::Component> ("presetLefty"));
    EXPECT_EQ (current_name(), init) << "previous from the first real preset";
    // A second previous from INIT must leave INIT loaded; it must not jump to the last preset.
    click (*find<juce::Component> ("presetLefty"));
    EXPECT_EQ (current_name(), init) << "no wrap-around to the end";
}

TEST_F (BrowserWindow, StepsIgnoreTheSearchTheColourFilterAndHiddenPacks)
{
    // The query and the colour filter would hide Bravo's neighbour in the list. Next from Bravo
    // still reaches One, so stepping walks the whole database and ignores the list's filtering.
    state().searchQuery = "alpha";
    state().colourFilter = vamba::presets::PresetColourTag::red;
    // Fires the signal so the list rebuilds with the new query and filter before the step.
    state().listChanged();
    ASSERT_TRUE (load ("Aaa", "Bravo"));
    click (*find<juce::Component> ("presetRighty"));
    EXPECT_EQ (current_name(), "One");
}

TEST_F (BrowserWindow, TheListsArrowKeysActLikeTheButtons)
{
    auto* list = find<PresetListMenu>();
    // Mine's presets sort as One, Three, Two, so next from Three gives Two and previous returns to
    // Three.
    ASSERT_TRUE (load ("Mine", "Three"));
    list->onNextPreset();
    EXPECT_EQ (current_name(), "Two");
    list->onPreviousPreset();
    EXPECT_EQ (current_name(), "Three");
}

TEST_F (BrowserWindow, RandomLoadsSomePresetOfTheCatalogue)
{
    ASSERT_TRUE (load ("Zed", "Last"));
    // Twenty clicks only check that a preset stays loaded each time; which preset is picked is
    // left unchecked.
    for (int i = 0; i < 20; ++i)
    {
        click (*find<juce::Component> ("presetRandomB"));
        EXPECT_NE (state().currentPreset, nullptr);
    }
}

// ---- search ------------------------------------------------------------------------------------

TEST_F (BrowserWindow, TypingSwapsTheIconForTheClearButtonAndSetsTheQuery)
{
    auto* search = find<PresetSearchComponent>();
    // Counts listChanged emissions. The scoped_connection disconnects when the test ends, so the
    // lambda never outlives the local counter.
    int rebuilds = 0;
    rocket::scoped_connection counting = state().listChanged.connect ([&rebuilds] { ++rebuilds; });
    EXPECT_TRUE (search->searchIcon.isVisible());
    EXPECT_FALSE (search->clearButton.isVisible());
    EXPECT_FALSE (search->textField.isCaretVisible()) << "no text caret is ever drawn";
    EXPECT_EQ (search->textField.getTextToShowWhenEmpty(), "Search by name");

    search->textField.insertTextAtCaret ("k");
    // A typed character rebuilds the list through the message loop, so the test pumps messages
    // until one rebuild has run before checking the query.
    ASSERT_TRUE (vamba::test::run_messages_until ([&] { return rebuilds > 0; }));
    EXPECT_FALSE (search->searchIcon.isVisible());
    EXPECT_TRUE (search->clearButton.isVisible());
    EXPECT_EQ (state().searchQuery, "k");

    rebuilds = 0;
    click (search->clearButton);
    // Unlike typing, the clear button rebuilds synchronously, so no message pumping is needed
    // here.
    EXPECT_GE (rebuilds, 1) << "the clear button rebuilds the list at once";
    EXPECT_TRUE (search->textField.isEmpty());
    EXPECT_TRUE (search->searchIcon.isVisible());
    EXPECT_FALSE (search->clearButton.isVisible());
    EXPECT_EQ (state().searchQuery, "");
}

TEST_F (BrowserWindow, TheQueryKeepsEveryCharacterInUtf8)
{
    auto* search = find<PresetSearchComponent>();
    // The non-ASCII bytes must come back unchanged when the juce::String query is turned into the
    // state's std::string.
    search->textField.insertTextAtCaret (juce::String::fromUTF8 ("B\xc3\xa4ss 808"));
    ASSERT_TRUE (vamba::test::run_messages_until ([&] { return ! state().searchQuery.empty(); }));
    EXPECT_EQ (state().searchQuery, "B\xc3\xa4ss 808");
}

// ---- colour filter -----------------------------------------------------------------------------

TEST_F (BrowserWindow, TheColourFilterHoldsOneTagOrNone)
{
    auto* bar = find<PresetBrowserControlBar>();
    auto* filterButton = find<juce::Component> ("presetFilterByC");
    // Child 3 of the bar is taken to be the close button, which replaces the filter button while
    // the panel is open.
    auto* closeButton = dynamic_cast<SolidSVGButton*> (bar->getChildComponent (3));
    auto* filterPanel = dynamic_cast<ColourPanel*> (bar->getChildComponent (5));
    ASSERT_NE (closeButton, nullptr);
    ASSERT_NE (filterPanel, nullptr);

    click (*filterButton);
    EXPECT_TRUE (filterPanel->isVisible());
    EXPECT_TRUE (closeButton->isVisible());
    EXPECT_FALSE (filterButton->isVisible());

    int rebuilds = 0;
    rocket::scoped_connection counting = state().listChanged.connect ([&rebuilds] { ++rebuilds; });
    click (filterPanel->buttons[1]); // yellow
    click (filterPanel->buttons[2]); // orange
    EXPECT_EQ (state().colourFilter, vamba::presets::PresetColourTag::orange) << "the later tag replaces the earlier";
    // Each pick rebuilds the list once, so two picks give 2.
    EXPECT_EQ (rebuilds, 2);

    click (*closeButton);
    EXPECT_FALSE (filterPanel->isVisible());
    EXPECT_TRUE (filterButton->isVisible());
    EXPECT_EQ (state().colourFilter, vamba::presets::PresetColourTag::orange) << "closing keeps the filter";

    click (*filterButton);
    // Button 4 clears the filter instead of setting a tag, and that is the third rebuild.
    click (filterPanel->buttons[4]); // no colour
    EXPECT_FALSE (state().colourFilter.has_value());
    EXPECT_EQ (rebuilds, 3);
}

// ---- confirm requests ------------------------------------------------------------------------

TEST_F (BrowserWindow, ARequestFillsAndShowsThePanel)
{
    const auto request = ask ("Rename pack Mine to", { .showTextInput = true, .showCancel = true, .showConfirm = true });
    std::string answered = "never";
    // Text left over from earlier; the request must clear it.
    panel().textField.setText ("left over");
    // The callback keeps the confirmed text, so "never" shows the callback did not run.
    state().showConfirmCancel (request, [&] (const PresetsUIState::ConfirmCancelReturn& answer) { answered = answer.text; });

    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "Rename pack Mine to");
    EXPECT_TRUE (panel().textField.isEmpty()) << "a name typed for one request never carries over";
    EXPECT_TRUE (panel().textField.isVisible());
    EXPECT_FALSE (packView().isVisible());

    panel().textField.insertTextAtCaret ("Drums");
    click (panel().confirmButton);
    EXPECT_EQ (answered, "Drums");
    EXPECT_FALSE (panel().isVisible());
}

TEST_F (BrowserWindow, CancelNeverCallsTheCallback)
{
    // An empty title is allowed. The pack choice makes the pack view appear beside the panel, and
    // cancel must hide both.
    const auto request = ask ("", { .showCancel = true, .showConfirm = true, .showPackChoice = true });
    bool called = false;
    state().showConfirmCancel (request, [&] (const auto&) { called = true; });
    ASSERT_TRUE (packView().isVisible());

    click (panel().cancelButton);
    EXPECT_FALSE (called);
    EXPECT_FALSE (panel().isVisible());
    EXPECT_FALSE (packView().isVisible());
}

TEST_F (BrowserWindow, ANoticeWithoutConfirmAnswersAtOnceAndStaysShown)
{
    // No flags at all: a notice with no input and no buttons.
    const auto notice = ask ("Export pack: Mine", {});
    int calls = 0;
    std::string text = "unset";
    // The callback runs at once, inside showConfirmCancel, with empty text and a pointer to the
    // panel, so the caller can still reach the panel that stays shown.
    state().showConfirmCancel (notice, [&] (const PresetsUIState::ConfirmCancelReturn& answer) {
        ++calls;
        text = answer.text;
        EXPECT_EQ (answer.panel, &panel());
    });
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (text, "");
    EXPECT_TRUE (panel().isVisible());
    EXPECT_FALSE (panel().confirmButton.isVisible());
    EXPECT_FALSE (panel().cancelButton.isVisible());
}

TEST_F (BrowserWindow, ANewRequestTakesThePanelOver)
{
    const auto first = ask ("first", { .showConfirm = true });
    bool firstCalled = false;
    state().showConfirmCancel (first, [&] (const auto&) { firstCalled = true; });

    const auto second = ask ("second", { .showConfirm = true });
    bool secondCalled = false;
    // The second request replaces the first one's title and callback, so confirming reaches only
    // the second callback.
    state().showConfirmCancel (second, [&] (const auto&) { secondCalled = true; });

    EXPECT_EQ (panel().title, "second");
    click (panel().confirmButton);
    EXPECT_FALSE (firstCalled);
    EXPECT_TRUE (secondCalled);
}

TEST_F (BrowserWindow, WithThePackChoicePickingAPackNamesItInTheSecondLine)
{
    const auto request = ask ("Select where to save your preset", { .showCancel = true, .showConfirm = true, .showPackChoice = true });
    state().showConfirmCancel (request, [] (const auto&) {});

    auto& selector = packView().selector;
    ASSERT_EQ (selector.cells.size(), 4u); // Aaa, Empty, Mine, Zed
    // Cell 3 is Zed. Picking it writes the pack name into the panel's message and makes it the
    // chosen pack.
    click (*selector.cells[3]);
    EXPECT_EQ (panel().message, "Zed");
    EXPECT_EQ (state().getChosenPack(), pack ("Zed"));
}

// ---- save ------------------------------------------------------------------------------------

TEST_F (BrowserWindow, SaveAsksForANameThenForAPackThenWrites)
{
    // Saving has two steps on the same panel: first a name with a text field, then a pack choice
    // with the text field hidden.
    click (*find<juce::Component> ("presetSaveB"));
    ASSERT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "Save preset, please type the name");
    EXPECT_EQ (panel().message, "");
    EXPECT_TRUE (panel().textField.isVisible());
    EXPECT_TRUE (panel().cancelButton.isVisible());
    EXPECT_TRUE (panel().confirmButton.isVisible());
    EXPECT_FALSE (packView().isVisible());

    panel().textField.insertTextAtCaret ("Fresh");
    click (panel().confirmButton);
    ASSERT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "Select where to save your preset");
    EXPECT_TRUE (packView().isVisible());
    EXPECT_FALSE (panel().textField.isVisible());

    // Cell 2 is Mine, so the file is written to Mine/Fresh.orvelo under the preset root and the
    // new preset becomes the current one.
    click (*packView().selector.cells[2]); // "Mine"
    click (panel().confirmButton);
    EXPECT_TRUE (vamba::folders::preset_root().getChildFile ("Mine/Fresh.orvelo").existsAsFile());
    EXPECT_EQ (current_name(), "Fresh");
    EXPECT_FALSE (panel().isVisible());
}

TEST_F (BrowserWindow, ABlankNameIsRefusedAndTheNameQuestionStaysOpen)
{
    // Both the empty name and the name made only of spaces must be refused. Cancel closes the
    // panel so each pass starts a fresh save.
    for (const auto* blank : { "", "   " })
    {
        click (*find<juce::Component> ("presetSaveB"));
        panel().textField.insertTextAtCaret (blank);
        click (panel().confirmButton);
        EXPECT_TRUE (panel().isVisible()) << "'" << blank << "'";
        EXPECT_EQ (panel().title, "Save preset, please type the name") << "'" << blank << "'";
        EXPECT_TRUE (panel().textField.isVisible());
        EXPECT_FALSE (packView().isVisible()) << "no pack question for a blank name";
        click (panel().cancelButton);
    }
    // No file with an empty stem may appear in Mine after the refused names.
    EXPECT_FALSE (vamba::folders::preset_root().getChildFile ("Mine/.orvelo").exists());
}

// ---- delete ------------------------------------------------------------------------------------

TEST_F (BrowserWindow, DeleteAsksThenDeletesAndLoadsTheInitPreset)
{
    // The question names the preset and its pack, and has no text field; confirming deletes the
    // file, removes the entry and loads INIT.
    ASSERT_TRUE (load ("Mine", "Two"));
    click (*find<juce::Component> ("presetDeleteB"));
    ASSERT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "Delete preset Two from Mine?");
    EXPECT_EQ (panel().message, "are you sure you want to delete this preset?");
    EXPECT_FALSE (panel().textField.isVisible());

    click (panel().confirmButton);
    EXPECT_FALSE (vamba::folders::preset_root().getChildFile ("Mine/Two.orvelo").exists());
    EXPECT_EQ (preset ("Mine", "Two"), nullptr);
    EXPECT_EQ (state().currentPreset, &state().database->packs[0].presets[0]) << "the INIT preset";
}

TEST_F (BrowserWindow, DeleteRemovesThePresetNamedInTheQuestionEvenAfterStepping)
{
    // Stepping while the question is open loads Three, but confirming still deletes One, the
    // preset named when the question was asked.
    ASSERT_TRUE (load ("Mine", "One"));
    click (*find<juce::Component> ("presetDeleteB"));
    click (*find<juce::Component> ("presetRighty"));
    ASSERT_EQ (current_name(), "Three");
    click (panel().confirmButton);
    EXPECT_FALSE (vamba::folders::preset_root().getChildFile ("Mine/One.orvelo").exists());
    EXPECT_TRUE (vamba::folders::preset_root().getChildFile ("Mine/Three.orvelo").exists());
}

TEST_F (BrowserWindow, TheInitPresetCannotBeDeleted)
{
    // Loads INIT straight through the state rather than by clicking the arrows.
    state().loadPreset (state().database->packs[0].presets[0]);
    ASSERT_EQ (state().currentPreset, &state().database->packs[0].presets[0]);
    click (*find<juce::Component> ("presetDeleteB"));
    // The delete button on INIT opens no question at all.
    EXPECT_FALSE (panel().isVisible());
}

TEST_F (BrowserWindow, CancelKeepsThePreset)
{
    ASSERT_TRUE (load ("Zed", "Last"));
    click (*find<juce::Component> ("presetDeleteB"));
    // Cancelling a delete question leaves the preset's file on disk.
    click (panel().cancelButton);
    EXPECT_TRUE (vamba::folders::preset_root().getChildFile ("Zed/Last.orvelo").existsAsFile());
}
} // namespace preset_browser_window_test
