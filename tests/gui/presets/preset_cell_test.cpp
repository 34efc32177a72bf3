/*
 * Tests the preset list row: where its colour swatch sits for several row sizes, and the order in
 * which a click and a double-click reach the row's callbacks. It also checks that a pack header
 * row ignores the pointer, and the fills that a header, a hovered row and a marked row render.
 * Recorded_Row wires all three callbacks into one events vector, so a test can compare the order
 * of calls. Every test opens a Gui_Session first, and the pointer tests place the row in a window
 * before sending any events.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/presets/preset_cell_component.h"
#include "tests/gui/presets/desktop_pointer.h"

namespace vamba::test
{
namespace preset_cell_test
{
    using gui::presets::PresetCellComponent;
    using presets::PresetDatabase;

    // Expected swatch bounds for a row of the given width and height; the y centres the 20-unit
    // swatch, e.g. (44 - 20) / 2 = 12 and (31 - 20) / 2 = 5, and a row 19 tall gets 0.
    struct SwatchCase
    {
        int width, height;
        juce::Rectangle<int> swatch;
    };
    const SwatchCase swatchPlaces[] = {
        { 800, 44, { 760, 12, 20, 20 } },
        { 100, 44, { 95, 12, 20, 20 } },
        { 800, 31, { 760, 5, 20, 20 } },
        { 800, 19, { 760, 0, 20, 20 } },
    };

    /** A preset row wired as the list rebuild wires it, recording what runs. */
    struct Recorded_Row
    {
        Recorded_Row()
        {
            record.name = "Deep Sub";
            row.preset = &record;
            row.swatch.setVisible (true);
            // Logs "load" only when handed the row's own record, so a test sees that the row
            // passes its own preset and not some other one.
            row.onPresetClick = [this] (const PresetDatabase::PresetInfo& r) { events.push_back (r.name == "Deep Sub" ? "load" : "load other"); };
            row.onRowClick = [this] { events.push_back ("click"); };
            row.onRowDoubleClick = [this] { events.push_back ("double"); };
        }

        PresetDatabase::PresetInfo record;
        PresetCellComponent row;
        std::vector<std::string> events;
    };

TEST (PresetCell, PlacesItsSwatchNearTheRightEndAndCentred)
{
    Gui_Session session;
    for (const auto& c : swatchPlaces)
    {
        PresetCellComponent row;
        row.setBounds (0, 0, c.width, c.height);
        EXPECT_EQ (row.swatch.getBounds(), c.swatch) << c.width << " x " << c.height;
        EXPECT_EQ (row.swatch.getName(), "colour_tag_selector");
        EXPECT_EQ (row.swatch.getComponentID(), "presetSignleColour");
        // A fresh row keeps its swatch hidden until something shows it, as Recorded_Row does.
        EXPECT_FALSE (row.swatch.isVisible());
    }
}

TEST (PresetCell, ClickLoadsThePresetThenRunsTheRowAction)
{
    Gui_Session session;
    Desktop_Pointer pointer { 800, 100 };
    Recorded_Row r;
    pointer.place (r.row, { 0, 0, 770, 44 });

    pointer.click (pointer.at (r.row, { 100.0f, 20.0f }));
    EXPECT_EQ (r.events, (std::vector<std::string> { "load", "click" }));
    EXPECT_FALSE (r.row.getToggleState()); // being current is the list's mark, not the click's
}

TEST (PresetCell, DoubleClickLoadsOnTheFirstPressAndRunsTheDoubleClickAction)
{
    Gui_Session session;
    Desktop_Pointer pointer { 800, 100 };
    Recorded_Row r;
    pointer.place (r.row, { 0, 0, 770, 44 });

    pointer.double_click (pointer.at (r.row, { 100.0f, 20.0f }));
    // The second press of a double-click may add more events, so only the first two events and the
    // single "double" are pinned.
    ASSERT_GE (r.events.size(), 3u);
    EXPECT_EQ (r.events[0], "load");
    EXPECT_EQ (r.events[1], "click");
    EXPECT_EQ (std::count (r.events.begin(), r.events.end(), "double"), 1);
}

TEST (PresetCell, HeaderRowIgnoresClicks)
{
    Gui_Session session;
    Desktop_Pointer pointer { 800, 100 };
    PresetDatabase::PackInfo pack;
    pack.name = "Factory";
    PresetCellComponent header;
    header.pack = &pack;
    int loads = 0;
    // The header has a pack and no preset, so any load counted here would mean it handled a press
    // it should ignore.
    header.onPresetClick = [&loads] (const PresetDatabase::PresetInfo&) { ++loads; };
    pointer.place (header, { 0, 0, 770, 44 });

    pointer.click (pointer.at (header, { 100.0f, 20.0f }));
    pointer.double_click (pointer.at (header, { 100.0f, 20.0f }));
    EXPECT_EQ (loads, 0);
    EXPECT_FALSE (header.swatch.isVisible());
}

TEST (PresetCell, HeaderWithoutImageHidesTheRowsScrollingUnderIt)
{
    Gui_Session session;
    PresetDatabase::PackInfo pack;
    // With an empty pack name the header must still paint opaque across its whole 770 x 44 bounds,
    // so rows scrolled beneath it don't show through.
    pack.name = "";
    PresetCellComponent header;
    header.pack = &pack;
    header.setBounds (0, 0, 770, 44);

    const auto image = render (header);
    // Opaque black from end to end, as the window behind it.
    for (auto [x, y] : { std::pair { 2, 2 }, std::pair { 400, 40 }, std::pair { 767, 41 } })
        EXPECT_EQ (image.getPixelAt (x, y).getARGB(), 0xFF000000u) << x;
}

TEST (PresetCell, MarkedRowIsFilledLighterThanAHoveredOne)
{
    Gui_Session session;
    Desktop_Pointer pointer { 800, 100 };
    Recorded_Row r;
    r.record.name = "";
    pointer.place (r.row, { 0, 0, 770, 44 });
    // Moving the pointer off the row first makes the unhovered, unmarked render a known starting
    // point.
    pointer.leave();

    EXPECT_EQ (render (r.row).getPixelAt (400, 22).getAlpha(), 0); // neither marked nor hovered: no fill

    pointer.move (pointer.at (r.row, { 400.0f, 22.0f }));
    EXPECT_EQ (rgb_at (render (r.row), 400, 22), 0xFF343434u);

    // The pointer is still over the row, so the marked colour must show even while the row is
    // hovered.
    r.row.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (rgb_at (render (r.row), 400, 22), 0xFF4D4D4Du);
}
} // namespace preset_cell_test
} // namespace vamba::test
