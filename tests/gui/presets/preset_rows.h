#pragma once

#include <deque>
#include <string>
#include <vector>

#include "gui/presets/preset_cell_component.h"
#include "gui/presets/scrollable_presets_list.h"
#include "presets/preset_database.h"

namespace vamba::test
{
/** Packs and presets made by the test, laid into a preset list as the list rebuild lays them: a
    header row per pack, then a row per preset, each in the list's arena. */
struct Preset_Rows
{
    using PackInfo = presets::PresetDatabase::PackInfo;
    using PresetInfo = presets::PresetDatabase::PresetInfo;

    /** A pack named `name` with `count` presets named "<name> 1", "<name> 2", ... */
    PackInfo& add_pack (const std::string& name, int count)
    {
        auto& pack = packs.emplace_back();
        pack.name = texts.emplace_back (name);
        auto& records = presets.emplace_back (static_cast<size_t> (count));
        for (int i = 0; i < count; ++i)
        {
            records[(size_t) i].name = texts.emplace_back (name + " " + std::to_string (i + 1));
            records[(size_t) i].pack = &pack;
        }
        pack.presets = records;
        return pack;
    }

    /** Rows of every pack and preset, the content sized as the rebuild sizes it. */
    void fill (gui::presets::ScrollablePresetsList& list)
    {
        list.arena.clear_all();
        size_t total = 0;
        for (auto& pack : packs)
            total += 1 + pack.presets.size();
        auto* storage = list.arena.get_allocator().allocate<gui::presets::PresetCellComponent*> (total);
        list.rows = { storage, total };
        list.numRows = 0;
        auto add = [&list] (auto* row)
        {
            list.rows[list.numRows++] = row;
            list.content.addAndMakeVisible (row);
        };
        for (auto& pack : packs)
        {
            auto* header = list.arena.allocate<gui::presets::PresetCellComponent>();
            header->pack = &pack;
            add (header);
            for (auto& preset : pack.presets)
            {
                auto* row = list.arena.allocate<gui::presets::PresetCellComponent>();
                row->preset = &preset;
                row->swatch.setVisible (true);
                row->swatch.tagColour = gui::presets::colourOfTag (preset.colour);
                add (row);
            }
        }
        list.content.setBounds (0, 0, list.getWidth() - 18, std::max (44 * (int) list.numRows, list.getHeight()));
        list.content.resized();
    }

    std::deque<PackInfo> packs;
    std::deque<std::vector<PresetInfo>> presets;
    std::deque<std::string> texts;
};
} // namespace vamba::test
