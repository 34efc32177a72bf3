#include <gtest/gtest.h>

#include "core/state.h"
#include "gui/presets/preset_list_menu.h"
#include "gui/presets/scrollable_presets_list.h"
#include "tests/gui/presets/packs_rig.h"

namespace vamba::test
{
namespace preset_list_menu_test
{
    using gui::presets::PresetCellComponent;
    using gui::presets::PresetListMenu;

    /** The preset list menu as the browser window places it, on the controller of an open editor. */
    struct List_Menu_Rig : Pack_Folders_Rig
    {
        void build()
        {
            open();
            record_requests();
            menu = state().componentArena.allocate<PresetListMenu> (state(), juce::Rectangle<float> (220, 60, 808, 954));
            pointer.window.addAndMakeVisible (menu);
        }

        gui::presets::ScrollablePresetsList& list() { return *menu->list; }

        /** The row showing that pack's header or that preset; null when none does. */
        PresetCellComponent* row (std::string_view name)
        {
            for (auto* r : list().listedRows())
                if ((r->pack != nullptr && r->pack->name == name) || (r->preset != nullptr && r->preset->name == name))
                    return r;
            return nullptr;
        }

        /** The rows of the packs the test wrote (the factory content written at start left out). */
        std::vector<std::string> names()
        {
            std::vector<std::string> shown;
            for (auto* r : list().listedRows())
                if (const auto* pack = r->pack != nullptr ? r->pack : r->preset->pack; pack != nullptr && pack->name != "Factory")
                    shown.emplace_back (r->pack != nullptr ? "[" + std::string (r->pack->name) + "]" : std::string (r->preset->name));
            return shown;
        }

        /** The row that looks marked; null when none does. */
        PresetCellComponent* marked()
        {
            for (auto* r : list().listedRows())
                if (r->getToggleState())
                    return r;
            return nullptr;
        }

        juce::Point<float> on (juce::Component& component, float x, float y) { return pointer.at (component, { x, y }); }

        PresetListMenu* menu = nullptr;
    };

    /** Every row name but the initial preset's, which a fresh start may or may not list first. */
    std::vector<std::string> without_init (std::vector<std::string> names)
    {
        std::erase (names, "INIT");
        return names;
    }

TEST (PresetListMenu, ListsEachShownPackUnderItsHeaderAndMarksTheLoadedPreset)
{
    List_Menu_Rig rig;
    rig.add_pack ("Kits", 2);
    rig.add_pack ("Drums", 2);
    rig.build();

    EXPECT_EQ (rig.menu->getBounds(), juce::Rectangle<int> (220, 60, 808, 954));
    EXPECT_EQ (rig.list().getBounds(), juce::Rectangle<int> (10, 10, 788, 934));
    EXPECT_EQ (without_init (rig.names()), (std::vector<std::string> { "[Drums]", "Drums 1", "Drums 2", "[Kits]", "Kits 1", "Kits 2" }));
    // The preset saved last is the loaded one.
    EXPECT_EQ (rig.marked(), rig.row ("Drums 2"));
}

TEST (PresetListMenu, ClickingARowLoadsItsPresetAndMarksIt)
{
    List_Menu_Rig rig;
    rig.add_pack ("Factory", 3);
    rig.build();
    auto* row = rig.row ("Factory 1");
    ASSERT_NE (row, nullptr);

    rig.pointer.click (rig.on (*row, 200.0f, 22.0f));
    EXPECT_EQ (rig.state().currentPreset, row->preset);
    EXPECT_EQ (rig.marked(), row);
    EXPECT_EQ (rig.values().preset_state.view().value ("name", ""), "Factory 1");
}

TEST (PresetListMenu, DoubleClickingAPresetClosesTheBrowser)
{
    List_Menu_Rig rig;
    rig.add_pack ("Factory", 2);
    rig.build();
    rig.state().isShowingBrowser = true;

    rig.pointer.double_click (rig.on (*rig.row ("Factory 2"), 200.0f, 22.0f));
    EXPECT_FALSE (rig.state().isShowingBrowser.get());
    EXPECT_EQ (rig.marked(), rig.row ("Factory 2"));

    // A header row has no double-click action.
    rig.state().isShowingBrowser = true;
    rig.pointer.double_click (rig.on (*rig.row ("Factory"), 200.0f, 22.0f));
    EXPECT_TRUE (rig.state().isShowingBrowser.get());
}

TEST (PresetListMenu, TaggingAPresetRecoloursItsSwatch)
{
    List_Menu_Rig rig;
    rig.add_pack ("Factory", 2);
    rig.build();
    auto* row = rig.row ("Factory 1");
    auto& chooser = rig.list().tagChooser;

    rig.pointer.click (rig.on (row->swatch, 10.0f, 10.0f));
    ASSERT_TRUE (chooser.isVisible());
    EXPECT_EQ (chooser.preset, row->preset);

    rig.pointer.click (rig.on (chooser.buttons[2], 13.0f, 13.0f));
    EXPECT_FALSE (chooser.isVisible());
    EXPECT_EQ (row->preset->colour, presets::PresetColourTag::orange);
    EXPECT_EQ (row->swatch.tagColour, juce::Colour (0xFFF2822Eu));

    // A click on a row closes an open chooser.
    rig.pointer.click (rig.on (row->swatch, 10.0f, 10.0f));
    ASSERT_TRUE (chooser.isVisible());
    rig.pointer.click (rig.on (*rig.row ("Factory 2"), 200.0f, 22.0f));
    EXPECT_FALSE (chooser.isVisible());
}

TEST (PresetListMenu, ArrowKeysReachTheWindowsStepActions)
{
    List_Menu_Rig rig;
    rig.add_pack ("Factory", 2);
    rig.build();
    int previous = 0, next = 0;

    EXPECT_TRUE (rig.list().keyPressed (juce::KeyPress (juce::KeyPress::downKey))); // no hooks yet
    rig.menu->onPreviousPreset = [&previous] { ++previous; };
    rig.menu->onNextPreset = [&next] { ++next; };
    rig.list().keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    rig.list().keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    rig.list().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (previous, 1);
    EXPECT_EQ (next, 2);
}

TEST (PresetListMenu, FollowsRescansAndPackVisibility)
{
    List_Menu_Rig rig;
    rig.add_pack ("Kits", 1);
    rig.add_pack ("Drums", 1);
    rig.build();

    rig.values().preset_packs_state = nlohmann::json { { "Drums", { { "is_active", false } } } };
    EXPECT_EQ (without_init (rig.names()), (std::vector<std::string> { "[Kits]", "Kits 1" }));

    rig.add_pack ("Bass", 1);
    rig.state().reloadDatabase();
    EXPECT_EQ (without_init (rig.names()), (std::vector<std::string> { "[Bass]", "Bass 1", "[Kits]", "Kits 1" }));
    // The loaded preset ("Bass 1", saved last) is found again in the new scan and marked.
    EXPECT_EQ (rig.marked(), rig.row ("Bass 1"));
}
} // namespace preset_list_menu_test
} // namespace vamba::test
