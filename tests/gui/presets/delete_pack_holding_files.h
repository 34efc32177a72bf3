#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/pack_cell_component.h"
#include "gui/presets/preset_packs_menu.h"
#include "gui/presets/scrollable_packs_list.h"
#include "platform/folders.h"
#include "tests/gui/presets/browser_rig.h"

namespace vamba::test
{
/** The question the browser asks before it deletes the rig's pack Mine, which holds, besides its
    presets, files the browser does not list: a note, a folder of samples, a preset of 0 bytes and
    a valid preset named in Latin-1 (not UTF-8). */
inline const char* const delete_mine_question = "are you sure you want to delete this pack? It also holds 5 other files: "
                                                 "Bass\\xe4.orvelo, Empty.orvelo, notes about the mix.txt, ...";

/** Puts those files in Mine, then opens Mine's edit panel on its card in the packs menu and clicks
    "Delete". */
inline void ask_to_delete_mine_holding_files (Browser_Window_Rig& rig)
{
    const auto mine = folders::preset_root().getChildFile ("Mine");
    ASSERT_TRUE (mine.getChildFile ("notes about the mix.txt").replaceWithText ("kept by the person"));
    ASSERT_TRUE (mine.getChildFile ("samples/kick.wav").create().wasOk());
    ASSERT_TRUE (mine.getChildFile ("samples/snare.wav").create().wasOk());
    ASSERT_TRUE (mine.getChildFile ("Empty.orvelo").create().wasOk());
    const auto minePath = mine.getFullPathName().toStdString();
    ASSERT_TRUE (std::filesystem::copy_file (minePath + "/One.orvelo", minePath + "/Bass\xe4.orvelo"));

    gui::presets::PackCellComponent* cell = nullptr;
    for (auto* listed : rig.find<gui::presets::PresetPacksMenu>()->list->listedCells())
        if (listed->pack->name == "Mine")
            cell = listed;
    ASSERT_NE (cell, nullptr);
    rig.click (cell->editButton);
    ASSERT_TRUE (cell->editPanel.isVisible());
    rig.click (cell->editPanel.deleteButton);

    auto* panel = rig.find<gui::presets::ConfirmCancelPanel>();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (panel->isVisible());
    ASSERT_EQ (panel->title, "Delete pack: Mine");
}
} // namespace vamba::test
