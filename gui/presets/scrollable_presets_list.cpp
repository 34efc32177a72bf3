/*
 * Lays out the preset rows 44 units apart and keeps the header of the pack at the view's top
 * pinned there; each scroll arrives through visibleAreaChanged, which stores `viewTop` and runs
 * the layout again. The other methods find rows by pointer among listedRows() to mark, recolour or
 * scroll to them, and plain arrow keys go to the step callbacks.
 */
#include "gui/presets/scrollable_presets_list.h"

namespace vamba::gui::presets
{
void ScrollablePresetsList::Internal::resized()
{
    const auto rows = owner.listedRows();
    const auto width = getWidth();
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, rowHeight * (int) i, width, rowHeight);

    // The last header above the view's top is pinned there, unless the next header already
    // reaches into the pinned place, which pushes it up by as much.
    const auto top = owner.viewTop;
    // Example, top 100: a header at 0 is pinned; if the next header is at 132, below 144, the
    // first goes to 88, pushed up by it; if the next is at 200, the first sits at 100.
    PresetCellComponent* pinned = nullptr;
    for (auto* row : rows)
    {
        if (row->pack == nullptr)
            continue;
        const auto y = row->getY();
        if (y < top)
        {
            pinned = row;
        }
        else if (pinned != nullptr && y < top + rowHeight)
        {
            // Brought to the front so it covers the rows scrolling under it; the first loop's
            // setBounds puts it back in place on each layout.
            pinned->toFront (false);
            pinned->setTopLeftPosition (0, y - rowHeight);
            pinned = nullptr;
        }
    }

    if (pinned != nullptr)
    {
        pinned->toFront (false);
        pinned->setTopLeftPosition (0, top);
    }
}

ScrollablePresetsList::ScrollablePresetsList()
{
    setViewedComponent (&content, false);
    setScrollBarsShown (true, false, false, false);
    setScrollBarThickness (scrollbarThickness);
    setLookAndFeel (&lookAndFeel);
    addChildComponent (tagChooser);
}

ScrollablePresetsList::~ScrollablePresetsList()
{
    setLookAndFeel (nullptr);
    setViewedComponent (nullptr, false);
    arena.clear_all();
}

void ScrollablePresetsList::toggleTagChooser (PresetCellComponent& row, vamba::presets::PresetDatabase::PresetInfo& record, const vamba::presets::PresetDatabase& database)
{
    if (tagChooser.isVisible() && tagChooser.preset == &record)
    {
        tagChooser.setVisible (false);
        return;
    }

    const auto w = (float) row.getWidth();
    // The chooser is a child of the viewport, not of `content`, so the row's y is shifted by
    // `viewTop`; a 400-wide row gives x 308, width 70.
    tagChooser.setBounds (juce::roundToInt (w * 0.77f), row.getY() - viewTop, juce::roundToInt (w * 0.175f), row.getHeight());
    tagChooser.connectToPreset (database, &record);
    tagChooser.setVisible (true);
}

void ScrollablePresetsList::markCurrentPreset (const vamba::presets::PresetDatabase::PresetInfo* current)
{
    PresetCellComponent* marked = nullptr;
    for (auto* row : listedRows())
    {
        // Header rows have no preset, so a null `current` marks none.
        const auto isCurrent = row->preset != nullptr && row->preset == current;
        row->setToggleState (isCurrent, juce::dontSendNotification);
        if (isCurrent && marked == nullptr)
            marked = row;
    }

    if (marked == nullptr)
        return;

    // At the view's edges or outside it, the row goes just below the pinned header.
    const auto y = marked->getY();
    const auto top = getViewPositionY();
    // Within one row of the top it sits under the pinned header; e.g. top 0, view 440, a row at
    // 420 ends at 464, so the view moves to 376.
    if (y <= top + rowHeight || y + rowHeight >= top + getViewHeight())
        setViewPosition (getViewPositionX(), y - rowHeight);
}

void ScrollablePresetsList::scrollToPack (const vamba::presets::PresetDatabase::PackInfo& pack)
{
    const auto rows = listedRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i]->pack == &pack)
        {
            // Its place in the column, not where pinning may have moved it.
            setViewPosition (getViewPositionX(), rowHeight * (int) i);
            return;
        }
    }
}

void ScrollablePresetsList::followTag (const vamba::presets::PresetDatabase::PresetInfo& record)
{
    for (auto* row : listedRows())
    {
        if (row->preset == &record)
        {
            row->swatch.tagColour = colourOfTag (record.colour);
            row->swatch.repaint();
            return;
        }
    }
}

bool ScrollablePresetsList::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    const auto plain = ! (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown());
    const auto code = key.getKeyCode();

    if (plain && (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey))
    {
        if (onPreviousPreset)
            onPreviousPreset();
        // Consumed even without a callback, so plain arrows never reach
        // juce::Viewport::keyPressed.
        return true;
    }
    if (plain && (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey))
    {
        if (onNextPreset)
            onNextPreset();
        return true;
    }
    // Page up/down, home and end scroll; a modified arrow is left to the enclosing components.
    return juce::Viewport::keyPressed (key);
}

void ScrollablePresetsList::visibleAreaChanged (const juce::Rectangle<int>& newArea)
{
    // Stored before the layout, which reads it to pin the header; the chooser hides because its
    // place was computed from the old `viewTop`.
    viewTop = newArea.getY();
    content.resized();
    tagChooser.setVisible (false);
}
} // namespace vamba::gui::presets
