#pragma once

#include <span>
#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/memory/component_arena.h"
#include "presets/preset_database.h"

namespace vamba::gui::presets
{
class PresetsUIState;
class PackCellComponent;

/** The grid of user packs the save panel offers, four cards to a row, one of them selected. */
class PackSelector : public juce::Component
{
public:
    static constexpr int width = 752;
    static constexpr int rowHeight = 200;
    static constexpr int radioGroup = 909099;

    PackSelector();
    ~PackSelector() override;

    /** Rebuilds the cards from the browser's database (the factory pack is never offered) and
        selects the first. */
    void setupCells (PresetsUIState& state);

    /** After a rescan: rebuilds the cards from the new records and selects again the pack that
        was selected (by its folder), so no card keeps a record of an earlier scan. */
    void followRescan (PresetsUIState& state);

    /** Selects the card of the pack with this folder; nothing changes when no card has it. */
    void selectFolder (std::string_view folder);

    /** The pack of the first selected card, or null. */
    const vamba::presets::PresetDatabase::PackInfo* chosenPack() const;

    int rows = 0;
    chowdsp::ComponentArena<8192, 32> arena;
    std::span<PackCellComponent*> cells;
};

/** The scrolling view of the pack grid: never draws a scrollbar, veils the list behind it. */
class PackSelectionView : public juce::Viewport
{
public:
    /** Draws no scrollbar at all. */
    class PresetViewportLNF : public juce::LookAndFeel_V4
    {
    public:
        void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int, int, int, int, bool, int, int, bool, bool) override {}
    };

    PackSelectionView();
    ~PackSelectionView() override;

    void paint (juce::Graphics& g) override;

    PackSelector selector;
    PresetViewportLNF lnf;
};
} // namespace vamba::gui::presets
