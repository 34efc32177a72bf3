/*
 * Tests the preset bar in the top bar against the Preset_Packs fixture: an initial preset plus
 * packs Zx, Zy1, Zy2 (empty) and Zy3, written before the editor opens. Each test loads a preset by
 * name through the browser state, then drives the bar by clicking its buttons or points on the
 * canvas. It then checks the bar's text, the current preset, whether the browser shows, or which
 * component a press lands on. The save tests swap the browser's confirm dialog and pack chooser
 * for lambdas and call the stored callback by hand to answer each question.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/sections/top_bar/preset_packs_rig.h"

namespace vamba::test
{

using PresetsBar = Preset_Packs;

TEST_F (PresetsBar, ShowsTheNameWithAStarWhileChangesAreUnsaved)
{
    load ("a1");
    EXPECT_EQ (bar().preset_text, "a1");

    auto& param = a_sound_parameter();
    // Moving the value across the middle makes sure it changes whatever the loaded value was: 0.3
    // becomes 0.8 and 0.7 becomes 0.2.
    param.setValueNotifyingHost (param.getValue() < 0.5f ? 0.8f : 0.2f);
    EXPECT_EQ (bar().preset_text, "a1*");

    // Loading another preset starts clean, so the star goes away.
    load ("c1");
    EXPECT_EQ (bar().preset_text, "c1");
}

TEST_F (PresetsBar, ARescanKeepsTheStarOfUnsavedChanges)
{
    load ("a2");
    auto& param = a_sound_parameter();
    param.setValueNotifyingHost (param.getValue() < 0.5f ? 0.8f : 0.2f);
    ASSERT_EQ (bar().preset_text, "a2*");

    // The rescan announces the loaded preset's new record; the changes are still unsaved.
    browser().reloadDatabase();
    ASSERT_EQ (current_name(), "a2");
    EXPECT_EQ (bar().preset_text, "a2*");
}

TEST_F (PresetsBar, PreviousAndNextWalkThePacksWithoutWrapping)
{
    struct Step
    {
        std::string_view from;
        bool forwards;
        std::string_view to;
    };
    // Each step loads its own starting preset, so no step depends on the one before. The order is
    // INIT first, then Zy1 (a1, a2), the empty Zy2 and Zy3 (c1).
    const Step steps[] {
        { "a1", true, "a2" },
        { "a2", true, "c1" },   // over the empty pack
        { "c1", true, "c1" },   // the last of the last pack: nothing happens
        { "c1", false, "a2" },  // back over the empty pack to the nearest earlier pack's last
        { "INIT", false, "INIT" }, // the first of the first pack: nothing happens
    };
    for (const auto& step : steps)
    {
        load (step.from);
        open->click (step.forwards ? *bar().next_button : *bar().previous_button);
        EXPECT_EQ (current_name(), step.to) << step.from << (step.forwards ? " next" : " previous");
    }
}

TEST_F (PresetsBar, TheNameAndTheIconsOpenAndCloseTheBrowser)
{
    auto& shown = browser().isShowingBrowser;
    ASSERT_FALSE (shown.get());
    EXPECT_TRUE (bar().browser_button->isVisible());
    EXPECT_FALSE (bar().close_button->isVisible());
    // The two buttons share one box, and the checks below show that only one of them is visible at
    // a time.
    EXPECT_EQ (bar().close_button->getBounds(), bar().browser_button->getBounds());

    // At (340, 22) in bar coordinates the point lies on the preset name, and clicking it toggles
    // the browser both ways.
    const auto name = open->on_canvas (bar(), { 340.0f, 22.0f });
    open->click_canvas (name);
    EXPECT_TRUE (shown.get());
    open->click_canvas (name);
    EXPECT_FALSE (shown.get());

    open->click (*bar().browser_button);
    EXPECT_TRUE (shown.get());
    EXPECT_TRUE (bar().close_button->isVisible());
    EXPECT_FALSE (bar().browser_button->isVisible());

    open->click (*bar().close_button);
    EXPECT_FALSE (shown.get());
    EXPECT_TRUE (bar().browser_button->isVisible());
}

TEST_F (PresetsBar, BetweenTheArrowsPressesReachTheTopBarBehind)
{
    auto& root = open->editor->root_editor;
    struct Case
    {
        juce::Point<int> in_bar;
        bool bar_takes_it;
    };
    const Case points[] {
        { { 650, 30 }, false }, // between previous and next
        { { 30, 40 }, false },  // below the icons, left of the name
        { { 300, 22 }, true },  // the name
        { { 640, 20 }, true },  // the previous icon
        { { 18, 20 }, true },   // the browser icon
    };
    for (const auto& point : points)
    {
        // Converts the bar-local point to canvas coordinates and asks the root editor for the
        // deepest component there. The press counts for the bar if that component is the bar or
        // one of its descendants.
        const auto canvas = root.getLocalPoint (&bar(), point.in_bar);
        auto* hit = root.getComponentAt (canvas);
        const bool in_bar = hit == &bar() || (hit != nullptr && bar().isParentOf (hit));
        EXPECT_EQ (in_bar, point.bar_takes_it) << point.in_bar.toString();
        if (! point.bar_takes_it)
        {
            // A press the preset bar does not take must land on the top bar itself and not on some
            // other component.
            EXPECT_EQ (hit, &open->bar()) << point.in_bar.toString();
        }
    }
}

TEST_F (PresetsBar, SaveOpensTheBrowserAndAsksForTheName)
{
    std::vector<gui::presets::PresetsUIState::ConfirmCancelSetup> asked;
    gui::presets::PresetsUIState::ConfirmCancelCallback answer;
    // Nothing is shown. The setup of each question is recorded and its callback kept, so the test
    // can answer later.
    browser().showConfirmCancel = [&] (const auto& setup, auto callback)
    {
        asked.push_back (setup);
        answer = std::move (callback);
    };

    open->click (*bar().save_button);

    EXPECT_TRUE (browser().isShowingBrowser.get());
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].owner, &browser());
    EXPECT_EQ (asked[0].title, "Save preset, please type the name");
    EXPECT_EQ (asked[0].message, "");
    EXPECT_TRUE (asked[0].showTextInput);
    EXPECT_TRUE (asked[0].showCancel);
    EXPECT_TRUE (asked[0].showConfirm);
    EXPECT_FALSE (asked[0].showPackChoice);

    // Confirming hands the typed name to the save flow: it asks for the pack, then writes the file.
    const auto* zy3 = preset ("c1").pack;
    // With the chooser fixed to Zy3 (c1's pack), the second answer, with empty text, confirms that
    // pack and the file is written there.
    browser().getChosenPack = [zy3] { return zy3; };
    ASSERT_TRUE (answer);
    // The first answer gives the name, which brings the second question: the one with the pack
    // choice.
    answer ({ "My Sound", nullptr });
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_TRUE (asked[1].showPackChoice);
    answer ({ "", nullptr });
    EXPECT_TRUE (root().getChildFile ("Zy3").getChildFile ("My Sound.orvelo").existsAsFile());
}

TEST_F (PresetsBar, ANameWithPunctuationIsShownAndListedAsTyped)
{
    gui::presets::PresetsUIState::ConfirmCancelCallback answer;
    browser().showConfirmCancel = [&] (const auto&, auto callback) { answer = std::move (callback); };
    const auto* zy3 = preset ("c1").pack;
    browser().getChosenPack = [zy3] { return zy3; };

    // Names with quotes, commas, semicolons and colons each go through a save. Each must come back
    // unchanged as the current name, as the bar text and as a record listed in Zy3.
    for (const auto* typed : { R"(say "hi")", "x, y", "it's \"done\", ok", "a,b;c: d" })
    {
        open->click (*bar().save_button);
        ASSERT_TRUE (answer) << typed;
        answer ({ typed, nullptr }); // the name
        answer ({ "", nullptr });    // the pack
        EXPECT_EQ (current_name(), typed);
        EXPECT_EQ (bar().preset_text, typed);
        EXPECT_EQ (preset (typed).pack->name, "Zy3");
    }
}
} // namespace vamba::test
