#include <gtest/gtest.h>

#include "core/state.h"
#include "gui/presets/pack_cell_component.h"
#include "gui/presets/preset_browser_window.h"
#include "gui/presets/preset_list_menu.h"
#include "gui/presets/preset_packs_menu.h"
#include "gui/presets/scrollable_packs_list.h"
#include "gui/presets/scrollable_presets_list.h"
#include "tests/gui/editor/snapshots.h"
#include "tests/gui/presets/packs_rig.h"

namespace vamba::test
{
namespace browser_lists_snapshot_test
{
    const char* const factoryNames[] = { "Tight Electro", "Deep Sub", "Bright Percussion", "Lo-Fi Tape", "Long Toms", "Dusty Boom Bap",
                                         "Clap Stack", "Metal Ride", "Cowbell Fever", "Minimal Click", "Warehouse", "A Preset Name Far Too Long To Fit Into One Row Of The Preset List Without Squeezing" };

    /** The packs and presets a person might have: the factory pack with tagged presets, user packs
        with square, portrait and missing images and a name longer than a card. */
    struct Snapshot_Rig : Pack_Folders_Rig
    {
        Snapshot_Rig()
        {
            const auto factory = folders::preset_root().getChildFile ("Factory");
            add_pack ("Factory", 0, juce::Colour (0xFF2A4D8Fu));
            for (const auto* name : factoryNames)
                EXPECT_TRUE (presets::save_preset_to_file (processor.getState(), factory, factory.getChildFile (juce::String (name) + ".orvelo")));
            add_pack ("Deep Sub Kits Extended Edition", 3, juce::Colour (0xFFC0601Au));
            add_pack ("Portrait", 2, juce::Colour (0xFF2F8F4Au), 120, 300);
            add_pack ("No Image", 2);
            open();
            record_requests();

            // Colour tags, as a person sets them through the chooser.
            int tag = 0;
            for (auto& preset : const_cast<presets::PresetDatabase::PackInfo*> (pack_named ("Factory"))->presets)
                preset.colour = static_cast<presets::PresetColourTag> (tag++ % 5);
        }
    };

TEST (BrowserListsSnapshot, WindowWithTheListsPackMenuAndTags)
{
    Snapshot_Rig rig;
    auto* window = rig.state().componentArena.allocate<gui::presets::PresetBrowserWindow> (rig.state());
    rig.pointer.window.addAndMakeVisible (window);
    window->setBounds (0, 0, 1032, 1032);
    const auto looks_like = [&] (juce::Component& component, const char* name)
    {
        ASSERT_TRUE (settle (rig.editor->root_editor.context));
        EXPECT_TRUE (matches_reference (picture_of (component), name));
    };

    auto* listMenu = dynamic_cast<gui::presets::PresetListMenu*> (window->getChildren()[2]);
    auto* packsMenu = dynamic_cast<gui::presets::PresetPacksMenu*> (window->getChildren()[1]);
    ASSERT_NE (listMenu, nullptr);
    ASSERT_NE (packsMenu, nullptr);

    // The loaded preset marked, one row hovered, the Factory pack's header pinned over a scrolled view.
    auto& list = *listMenu->list;
    rig.state().loadPreset (*list.listedRows()[3]->preset);
    EXPECT_EQ (rig.state().currentPreset, list.listedRows()[3]->preset);
    list.setViewPosition (0, 60);
    rig.pointer.move (rig.pointer.at (*list.listedRows()[6], { 300.0f, 22.0f }));
    looks_like (*window, "browser_lists_window");

    // The tag chooser open on a row.
    auto* row = list.listedRows()[5];
    rig.pointer.click (rig.pointer.at (row->swatch, { 10.0f, 10.0f }));
    looks_like (*window, "preset_list_tag_chooser");

    // The packs menu: the second card's edit panel open, the third pack hidden, the fourth hovered.
    auto cells = packsMenu->list->listedCells();
    ASSERT_GE (cells.size(), 4u);
    rig.pointer.click (rig.pointer.at (cells[1]->editButton, { 8.0f, 8.0f }));
    EXPECT_TRUE (cells[1]->editPanel.isVisible());
    rig.values().preset_packs_state = nlohmann::json { { "Portrait", { { "is_active", false } } } };
    rig.pointer.move (rig.pointer.at (*cells[3], { 96.0f, 100.0f }));
    rig.pointer.move (rig.pointer.at (cells[1]->editPanel.imageButton, { 70.0f, 14.0f }));
    cells[3]->eye.setVisible (true);
    looks_like (*packsMenu, "packs_menu");
    packsMenu->list->setViewPosition (0, 400);
    looks_like (*window, "browser_lists_window_scrolled_packs");
}
} // namespace browser_lists_snapshot_test
} // namespace vamba::test
