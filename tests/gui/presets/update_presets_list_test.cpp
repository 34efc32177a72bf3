/*
 * Tests the preset browser's scrolling list. It checks that there is one row for "INIT" and one
 * for each pack header and preset, in database order, stacked in the list's content column. It
 * also covers the rows' colour swatches, click and double-click handling, and that a database
 * reload clears the tag chooser. ListRowsRig writes three presets into two packs, reloads the
 * database and finds the list by a depth-first search of the presets overlay. rows() and row_of()
 * read the list's current rows each time, so they give fresh pointers after every rebuild.
 */
#include "gui/presets/update_presets_list.h"

#include "gui/presets/colour_button.h"
#include "gui/presets/presets_editor_overlay.h"
#include "gui/presets/scrollable_presets_list.h"
#include "tests/gui/presets/browser_state_rig.h"

namespace update_presets_list_test
{
using namespace vamba;
using gui::presets::ScrollablePresetsList;
using vamba::presets::PresetColourTag;

// Depth-first search that checks the node itself before its children, in child order, returning
// the first ScrollablePresetsList found or nullptr when none lies below `component`.
ScrollablePresetsList* find_list (juce::Component& component)
{
    if (auto* list = dynamic_cast<ScrollablePresetsList*> (&component))
        return list;
    for (auto* child : component.getChildren())
        if (auto* list = find_list (*child))
            return list;
    return nullptr;
}

/** The browser's own list, filled from "Factory" (two presets) and "My Pack" (one). */
struct ListRowsRig : test::BrowserStateRig
{
    ListRowsRig()
    {
        write_preset ("Factory", "Deep Sub", "11111111111111111111111111111111");
        write_preset ("Factory", "Tight Kit", "22222222222222222222222222222222");
        write_preset ("My Pack", "Crunch", "33333333333333333333333333333333");
        // The reload comes after all three files are written, so the database and list hold them
        // before the list is looked up.
        browser().reloadDatabase();
        // Stays null if the overlay holds no list; each test asserts on it before use.
        list = find_list (editor->root_editor.presets_overlay);
    }

    /** A row as text: "[pack]" for a header, the preset's name otherwise. */
    std::vector<std::string> rows()
    {
        std::vector<std::string> lines;
        for (auto* row : list->listedRows())
            lines.push_back (row->pack != nullptr ? "[" + std::string (row->pack->name) + "]" : std::string (row->preset->name));
        return lines;
    }

    // Returns the first preset row with this name, or nullptr; header rows are skipped because
    // their preset pointer is null.
    gui::presets::PresetCellComponent* row_of (std::string_view name)
    {
        for (auto* row : list->listedRows())
            if (row->preset != nullptr && row->preset->name == name)
                return row;
        return nullptr;
    }

    ScrollablePresetsList* list = nullptr;
};

TEST_F (ListRowsRig, TheRowsAreThePacksHeadersAndPresetsInDatabaseOrder)
{
    ASSERT_NE (list, nullptr);
    // Six rows: "INIT" first, then each pack's header followed by that pack's presets.
    EXPECT_EQ (rows(), (std::vector<std::string> { "INIT", "[Factory]", "Deep Sub", "Tight Kit", "[My Pack]", "Crunch" }));

    for (auto* row : list->listedRows())
    {
        EXPECT_EQ (row->getParentComponent(), &list->content);
        EXPECT_TRUE (row->isVisible());
        // Only preset rows show a swatch; headers hide theirs.
        EXPECT_EQ (row->swatch.isVisible(), row->preset != nullptr);
    }

    // The column is six rows tall but never shorter than the list itself, and 18 pixels narrower.
    // For example, a 300-wide list gives a 282-wide column.
    const auto rowsHeight = ScrollablePresetsList::rowHeight * 6;
    EXPECT_EQ (list->content.getBounds(), juce::Rectangle<int> (0, 0, list->getWidth() - 18, std::max (rowsHeight, list->getHeight())));
}

TEST_F (ListRowsRig, ARebuildLeavesTheColumnShownWithEveryRowInItsPlace)
{
    ASSERT_NE (list, nullptr);
    // After a rebuild each row i must sit at y = i * rowHeight with the column's full width, and
    // the column must stay visible.
    browser().listChanged();

    EXPECT_TRUE (list->content.isVisible());
    const auto listed = list->listedRows();
    ASSERT_EQ (listed.size(), 6u);
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ (listed[i]->getBounds(), juce::Rectangle<int> (0, ScrollablePresetsList::rowHeight * (int) i, list->content.getWidth(), ScrollablePresetsList::rowHeight)) << i;
}

TEST_F (ListRowsRig, TheSwatchesShowTheTagsColours)
{
    struct Case
    {
        PresetColourTag tag;
        juce::uint32 argb;
    };
    const Case cases[] = {
        { PresetColourTag::grey, 0xFF404040 },
        { PresetColourTag::yellow, 0xFFDFE648 },
        { PresetColourTag::orange, 0xFFF2822E },
        { PresetColourTag::red, 0xFFEB3535 },
        { static_cast<PresetColourTag> (7), 0xFFFFFFFF },
    };
    for (const auto& [tag, argb] : cases)
    {
        // The tag is set on the database's preset and the list rebuilt. Row_of is then called
        // afresh each time, since the rebuild may replace the row.
        preset_named ("Crunch")->colour = tag;
        browser().listChanged();
        ASSERT_NE (row_of ("Crunch"), nullptr);
        ASSERT_TRUE (row_of ("Crunch")->swatch.tagColour.has_value());
        EXPECT_EQ (row_of ("Crunch")->swatch.tagColour->getARGB(), argb) << (int) tag;
    }
}

TEST_F (ListRowsRig, ClickingARowLoadsItsPresetAndADoubleClickClosesTheBrowser)
{
    test::show_on_desktop (*editor);
    browser().isShowingBrowser.set (true);
    auto* row = row_of ("Tight Kit");
    ASSERT_NE (row, nullptr);
    // The list is scrolled so the row starts at the top of the view, putting its centre inside the
    // visible area where the click lands.
    list->setViewPosition (0, row->getY());

    // The row's centre is mapped into root-editor coordinates, the space click_canvas takes its
    // point in.
    const auto centre = editor->root_editor.getLocalPoint (row, row->getLocalBounds().getCentre()).toFloat();
    test::click_canvas (*editor, centre);
    ASSERT_NE (browser().currentPreset, nullptr);
    EXPECT_EQ (browser().currentPreset->name, "Tight Kit");
    // A single click loads the preset but leaves the browser open.
    EXPECT_TRUE (browser().isShowingBrowser.get());

    // The row is looked up again rather than reusing `row`, in case loading the preset rebuilt the
    // list.
    row_of ("Tight Kit")->onRowDoubleClick();
    EXPECT_FALSE (browser().isShowingBrowser.get());
}

TEST_F (ListRowsRig, ARescanLetsGoOfTheTagChoosersRecord)
{
    auto* row = row_of ("Crunch");
    ASSERT_NE (row, nullptr);
    row->swatch.onClick();
    ASSERT_TRUE (list->tagChooser.isVisible());
    // Clicking the swatch opens the chooser on that row's preset record.
    ASSERT_EQ (list->tagChooser.preset, preset_named ("Crunch"));

    // After the reload the chooser must be hidden and must hold no preset pointer at all.
    browser().reloadDatabase();

    EXPECT_FALSE (list->tagChooser.isVisible());
    EXPECT_EQ (list->tagChooser.preset, nullptr);
}
} // namespace update_presets_list_test
