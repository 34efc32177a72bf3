#pragma once

#include <functional>
#include <span>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/memory/component_arena.h"
#include "gui/presets/colour_panel.h"
#include "gui/presets/preset_cell_component.h"
#include "gui/presets/preset_viewport_lnf.h"
#include "presets/preset_database.h"

namespace vamba::gui::presets
{
/** The scrolling column of preset rows. The rows live in the list's own arena and are all thrown
    away and made again by each rebuild; the header of the pack at the top of the view stays pinned
    while its presets scroll under it. The up/left and down/right arrows step through presets. */
class ScrollablePresetsList : public juce::Viewport
{
public:
    static constexpr int rowHeight = 44;
    static constexpr int scrollbarThickness = 12;

    /** The viewed component; the rows are its children. */
    class Internal : public juce::Component
    {
    public:
        explicit Internal (ScrollablePresetsList& list) : owner (list) {}
        void resized() override;

        ScrollablePresetsList& owner;
    };

    ScrollablePresetsList();
    ~ScrollablePresetsList() override;

    /** The swatch action of a preset row: shows the tag chooser at `row`, bound to `record`; a
        second click on the swatch of the row it is bound to hides it. */
    void toggleTagChooser (PresetCellComponent& row, vamba::presets::PresetDatabase::PresetInfo& record, const vamba::presets::PresetDatabase& database);

    /** Marks the row of `current` (none when null or not listed) and scrolls it into view below
        the pinned header when it lies at the edges of the view or outside it. */
    void markCurrentPreset (const vamba::presets::PresetDatabase::PresetInfo* current);

    /** Scrolls so that the header of `pack` is at the top; nothing when the pack is not listed. */
    void scrollToPack (const vamba::presets::PresetDatabase::PackInfo& pack);

    /** Recolours the swatch of `record`'s row after its tag changed. */
    void followTag (const vamba::presets::PresetDatabase::PresetInfo& record);

    /** The listed rows among `rows`, in display order. */
    std::span<PresetCellComponent*> listedRows() const noexcept { return rows.first (numRows); }

    bool keyPressed (const juce::KeyPress& key) override;
    void visibleAreaChanged (const juce::Rectangle<int>& newArea) override;

    /** Row pointers in display order (storage from `arena`), and how many are filled. */
    std::span<PresetCellComponent*> rows;
    size_t numRows = 0;
    /** Every row is built here; a rebuild clears it. */
    chowdsp::ComponentArena<8192, 32> arena;
    /** The content's y at the top of the visible area, as last reported. */
    int viewTop = 0;
    ColourPanel tagChooser { false };
    Internal content { *this };
    PresetViewportLNF lookAndFeel;
    std::function<void()> onPreviousPreset;
    std::function<void()> onNextPreset;
};
} // namespace vamba::gui::presets
