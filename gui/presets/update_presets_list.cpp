#include "gui/presets/update_presets_list.h"

#include <algorithm>

#include "gui/presets/preset_list_filter.h"
#include "gui/presets/presets_ui_state.h"
#include "gui/presets/scrollable_presets_list.h"

namespace vamba::gui::presets
{
namespace
{
    size_t count_rows (const ListedPack* packs)
    {
        size_t rows = 0;
        for (auto* pack = packs; pack != nullptr; pack = pack->next)
        {
            ++rows;
            for (auto* preset = pack->presets; preset != nullptr; preset = preset->next)
                ++rows;
        }
        return rows;
    }

    void add_row (ScrollablePresetsList& list, PresetCellComponent* row)
    {
        list.rows[list.numRows++] = row;
        row->setVisible (true);
        list.content.addAndMakeVisible (row);
    }

    void wire_preset_row (ScrollablePresetsList& list, PresetsUIState& state, PresetCellComponent& row, vamba::presets::PresetDatabase::PresetInfo& record)
    {
        auto* controller = &state;
        auto* owner = &list;
        row.onPresetClick = [controller] (const vamba::presets::PresetDatabase::PresetInfo& preset) { controller->loadPreset (preset); };
        row.onRowClick = [owner] { owner->tagChooser.setVisible (false); };
        row.onRowDoubleClick = [controller] { controller->isShowingBrowser.set (false); };
        row.swatch.onClick = [owner, &row, &record, controller] { owner->toggleTagChooser (row, record, *controller->database); };
    }
} // namespace

void updatePresetsList (ScrollablePresetsList* list, PresetsUIState& state)
{
    const auto* packs = filterPresetsList (state);

    // The chooser's record belonged to a row that is about to go, and maybe to an earlier scan.
    list->tagChooser.setVisible (false);
    list->tagChooser.preset = nullptr;

    // A row that moves or changes size while the column shows asks the window system whether
    // the window is minimised, one round trip to the display each: thousands of rows held the
    // window for seconds. The column is hidden while its rows go, come and take their places.
    const auto shown = list->content.isVisible();
    list->content.setVisible (false);

    list->arena.clear_all();
    const auto numRows = count_rows (packs);
    auto* rowStorage = list->arena.get_allocator().allocate<PresetCellComponent*> (numRows);
    std::fill (rowStorage, rowStorage + numRows, nullptr);
    list->rows = { rowStorage, numRows };
    list->numRows = 0;

    for (auto* packNode = packs; packNode != nullptr; packNode = packNode->next)
    {
        const auto& pack = *packNode->pack;
        if (! pack.name.empty())
        {
            auto* header = list->arena.allocate<PresetCellComponent>();
            header->pack = &pack;
            header->imageCache = &state.packImages.get();
            add_row (*list, header);
        }

        for (auto* presetNode = packNode->presets; presetNode != nullptr; presetNode = presetNode->next)
        {
            auto& record = *presetNode->preset;
            auto* row = list->arena.allocate<PresetCellComponent>();
            row->preset = &record;
            row->swatch.setVisible (true);
            row->swatch.tagColour = colourOfTag (record.colour);
            wire_preset_row (*list, state, *row, record);
            add_row (*list, row);
        }
    }

    const auto width = list->getWidth() - 18;
    const auto height = std::max (ScrollablePresetsList::rowHeight * (int) list->numRows, list->getHeight());
    list->content.setBounds (0, 0, width, height);
    list->content.resized();
    list->content.setVisible (shown);
}
} // namespace vamba::gui::presets
