/*
 * Builds the save panel's grid of user-pack cards in a fixed-width component that a viewport
 * scrolls, and turns each card into a radio toggle with the eye and edit button off. The cells and
 * the span of their pointers both live in the selector's arena, so a rebuild clears the arena
 * first and empties cells right away. Each card's toggle state is copied into active, which
 * chosenPack reads. Calls that set the toggle without notification must set active themselves.
 * followRescan carries the selection across a rebuild by folder path.
 */
#include "gui/presets/pack_selector.h"

#include <algorithm>
#include <string>

#include "gui/presets/pack_cell_component.h"
#include "gui/presets/presets_ui_state.h"

namespace vamba::gui::presets
{
namespace
{
    constexpr int columns = 4;
    // Neighbouring cells overlap by this much, so their cards stand closer than the cells' margins.
    constexpr int columnOverlap = 12;
    const juce::Colour viewVeil { 0x80000000u };
} // namespace

PackSelector::PackSelector() = default;
PackSelector::~PackSelector() = default;

void PackSelector::setupCells (PresetsUIState& state)
{
    // The previous cells and their pointer storage live in the arena; cells is emptied next so it
    // never refers to cleared storage.
    arena.clear_all();
    cells = {};

    const auto& packs = state.database->packs;
    const auto count = static_cast<size_t> (std::count_if (packs.begin(), packs.end(), [] (const auto& pack) { return pack.user_pack; }));
    // Rows are rounded up: 5 packs give 2 rows and 0 packs give 0 rows, which makes the selector 0
    // tall.
    rows = static_cast<int> ((count + columns - 1) / columns);

    // The storage is filled with nulls before any cell exists, so every slot of the span holds a
    // defined value.
    auto* storage = arena.get_allocator().allocate<PackCellComponent*> (count);
    std::fill_n (storage, count, nullptr);
    cells = { storage, count };
    setBounds (0, 0, width, rows * rowHeight);

    // 752 × 0.25 rounds to 188 units per column.
    const auto cellWidth = juce::roundToInt (static_cast<float> (width) * 0.25f);
    size_t k = 0;
    for (const auto& pack : packs)
    {
        if (! pack.user_pack)
            continue;

        auto* cell = arena.allocate<PackCellComponent> (state, &pack);
        cells[k] = cell;
        addAndMakeVisible (cell);

        // A strip per row, a piece per column, each piece drawn 12 units further left per column.
        const auto row = static_cast<int> (k / columns);
        const auto column = static_cast<int> (k % columns);
        const auto stripTop = row * rowHeight;
        const auto pieceX = column * cellWidth;
        // The width is clamped so the last column cannot pass the selector's width. For k = 5 (row
        // 1, column 1) the cell sits at x 188 − 12 = 176, y 200, and is 188 × 200.
        cell->setBounds (pieceX - columnOverlap * column, stripTop, juce::jmin (width - pieceX, cellWidth),
                         juce::jmin (getHeight() - stripTop, rowHeight));

        cell->eye.setVisible (false);
        cell->eye.setEnabled (false);
        cell->editButton.setVisible (false);
        cell->setClickingTogglesState (true);
        // The card's veil, frame and eye icon and chosenPack all read active, so it must follow
        // every toggle change.
        cell->onStateChange = [cell] { cell->active = cell->getToggleState(); };
        cell->setRadioGroupId (radioGroup);
        ++k;
    }

    if (! cells.empty())
    {
        // Set without notification, so onStateChange does not run and active has to be set by
        // hand, as in selectFolder.
        cells.front()->setToggleState (true, juce::dontSendNotification);
        cells.front()->active = true;
    }
}

void PackSelector::followRescan (PresetsUIState& state)
{
    // The chosen record belongs to the scan just replaced, which the database keeps until the
    // next one: its folder is read here, before the cards go.
    const auto* chosen = chosenPack();
    // The folder is copied into a string now, because setupCells replaces the cells that hold the
    // record.
    const auto chosenFolder = chosen != nullptr ? std::string (chosen->path) : std::string();
    setupCells (state);
    // With an empty folder, or one no new card has, the first card selected by setupCells stays
    // selected.
    selectFolder (chosenFolder);
}

void PackSelector::selectFolder (std::string_view folder)
{
    if (folder.empty())
        return;
    for (auto* cell : cells)
    {
        if (cell->pack->path != folder)
            continue;
        for (auto* other : cells)
        {
            // Radio grouping is not relied on here: every card is cleared by hand before the match
            // is set.
            other->setToggleState (false, juce::dontSendNotification);
            other->active = false;
        }
        cell->setToggleState (true, juce::dontSendNotification);
        cell->active = true;
        return;
    }
}

const vamba::presets::PresetDatabase::PackInfo* PackSelector::chosenPack() const
{
    for (const auto* cell : cells)
        if (cell->active)
            return cell->pack;
    return nullptr;
}

PackSelectionView::PackSelectionView()
{
    // Passing false means the viewport does not delete the selector, which is a member of this
    // view.
    setViewedComponent (&selector, false);
    // Vertical scrolling only; with zero thickness and an LNF that draws nothing, no bar shows.
    setScrollBarsShown (true, false, false, false);
    setScrollBarThickness (0);
    setLookAndFeel (&lnf);
}

PackSelectionView::~PackSelectionView()
{
    // lnf is destroyed before the Viewport base, so the look and feel is detached here first.
    setLookAndFeel (nullptr);
}

void PackSelectionView::paint (juce::Graphics& g)
{
    g.fillAll (viewVeil);
}
} // namespace vamba::gui::presets
