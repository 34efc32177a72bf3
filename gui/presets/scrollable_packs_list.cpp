/*
 * Rebuilds and lays out the column of pack cards: updatePacksList clears the list's arena, makes
 * one card per shown pack, records it in `cells` and sizes `content`, whose resized() stacks the
 * listed cards 200 units apart.
 */
#include "gui/presets/scrollable_packs_list.h"

#include <algorithm>

#include "gui/presets/presets_ui_state.h"

namespace vamba::gui::presets
{
void ScrollablePacksList::Internal::resized()
{
    const auto cells = owner.listedCells();
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i]->setBounds (0, cellHeight * (int) i, getWidth(), cellHeight);
}

ScrollablePacksList::ScrollablePacksList()
{
    setViewedComponent (&content, false);
    setScrollBarsShown (true, false, false, false);
    setScrollBarThickness (scrollbarThickness);
    setLookAndFeel (&lookAndFeel);
}

ScrollablePacksList::~ScrollablePacksList()
{
    setLookAndFeel (nullptr);
    setViewedComponent (nullptr, false);
    // Destroys the cards while `content`, their parent, still exists.
    arena.clear_all();
}

void ScrollablePacksList::scrollToPack (const PackCellComponent::PackInfo& pack)
{
    for (auto* cell : listedCells())
        if (cell->pack == &pack)
            setViewPosition (getViewPositionX(), cell->getY());
}

void updatePacksList (ScrollablePacksList* list, PresetsUIState& state)
{
    list->arena.clear_all();
    list->numCells = 0;

    const auto packs = state.database->packs;
    // At least one slot, so an empty database still gets storage; e.g. three packs plus the INIT
    // slot give four slots and three cards, so `numCells` can stay below `cells.size()`.
    auto* storage = list->arena.get_allocator().allocate<PackCellComponent*> (std::max<size_t> (packs.size(), 1));
    std::fill_n (storage, packs.size(), nullptr);
    list->cells = { storage, packs.size() };

    for (const auto& pack : packs)
    {
        if (pack.name.empty() && pack.path.empty())
            continue; // the INIT preset's slot is no pack to show
        auto* cell = list->arena.allocate<PackCellComponent> (state, &pack);
        cell->active = state.isPackActive (pack);
        list->cells[list->numCells++] = cell;
        list->content.addAndMakeVisible (cell);
    }

    // Never shorter than the view: five cards give 1000 units, a 1200-high list keeps 1200.
    list->content.setBounds (0,
                             0,
                             list->getWidth() - ScrollablePacksList::scrollbarThickness,
                             std::max ((int) list->numCells * ScrollablePacksList::cellHeight, list->getHeight()));
    list->content.resized();
}
} // namespace vamba::gui::presets
