#pragma once

#include <span>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/memory/component_arena.h"
#include "gui/presets/pack_cell_component.h"
#include "gui/presets/preset_viewport_lnf.h"

namespace vamba::gui::presets
{
class PresetsUIState;

/** The scrolling column of pack cards, 200 units each. The cards live in the list's own arena and
    are all made again by each rebuild. */
class ScrollablePacksList : public juce::Viewport
{
public:
    static constexpr int cellHeight = 200;
    static constexpr int scrollbarThickness = 12;

    /** The viewed component; the cards are its children. */
    class Internal : public juce::Component
    {
    public:
        explicit Internal (ScrollablePacksList& list) : owner (list) {}
        void resized() override;

        ScrollablePacksList& owner;
    };

    ScrollablePacksList();
    ~ScrollablePacksList() override;

    /** The cards of the last rebuild, in database order. */
    std::span<PackCellComponent*> listedCells() const noexcept { return cells.first (numCells); }

    /** Scrolls so that the card of `pack` is at the top (as far as the content allows). */
    void scrollToPack (const PackCellComponent::PackInfo& pack);

    /** Card pointers (storage from `arena`, one per database pack) and how many are filled. */
    std::span<PackCellComponent*> cells;
    size_t numCells = 0;
    /** Every card is built here; a rebuild clears it. */
    chowdsp::ComponentArena<8192, 32> arena;
    Internal content { *this };
    PresetViewportLNF lookAndFeel;
};

/** Makes one card per pack of the controller's database (the INIT slot left out), in database
    order, each lit as the pack is shown, and puts the list back at its top. */
void updatePacksList (ScrollablePacksList* list, PresetsUIState& state);
} // namespace vamba::gui::presets
