#include <gtest/gtest.h>

#include "gui/presets/scrollable_presets_list.h"
#include "tests/gui/editor/editor_rig.h"
#include "tests/gui/presets/desktop_pointer.h"
#include "tests/gui/presets/preset_rows.h"

namespace vamba::test
{
namespace scrollable_presets_list_test
{
    using gui::presets::ScrollablePresetsList;
    using presets::PresetColourTag;

    /** The list as the browser window holds it (788 x 934) with two packs of 30 presets: header A
        at row 0, its presets at rows 1..30, header B at row 31, its presets at rows 32..61. */
    struct List_Rig : Gui_Session
    {
        List_Rig()
        {
            rows.add_pack ("Alpha", 30);
            rows.add_pack ("Beta", 30);
            pointer.place (list, { 0, 0, 788, 934 });
            rows.fill (list);
        }

        gui::presets::PresetCellComponent& row (int index) { return *list.listedRows()[(size_t) index]; }
        const presets::PresetDatabase::PresetInfo& preset (int index) { return *row (index).preset; }

        void scroll_to (int y) { list.setViewPosition (0, y); }

        Desktop_Pointer pointer { 800, 960 };
        ScrollablePresetsList list;
        Preset_Rows rows;
    };

    struct PinCase
    {
        int viewTop;
        int alphaY, betaY;
    };
    constexpr PinCase pinCases[] = {
        { 0, 0, 31 * 44 },            // at the top nothing is pinned
        { 100, 100, 31 * 44 },        // Alpha pinned over the view's top
        { 1320, 1320, 31 * 44 },      // Beta's header exactly one row below the top: Alpha stays
        { 1344, 1320, 31 * 44 },      // Beta's header reaches into the pinned place: Alpha pushed up by 24
        { 31 * 44, 1320, 31 * 44 },   // Beta's header at the top: Alpha pushed out just above the view
        { 1500, 0, 1500 },            // Beta pinned
    };

    struct MarkCase
    {
        int viewTop;
        int row;
        int expectedTop;
    };
    constexpr MarkCase markCases[] = {
        { 0, 5, 0 },        // well inside: the view stays
        { 0, 1, 0 },        // top exactly at T + 44: moved, which leaves it where it was
        { 0, 20, 0 },       // bottom 10 units above the visible bottom
        { 0, 21, 880 },     // bottom past the visible bottom
        { 34, 21, 880 },    // bottom exactly at the visible bottom: moved up
        { 500, 40, 1716 },  // far below
        { 1000, 3, 88 },    // above
        { 1000, 60, 1794 }, // near the end: as far as the content goes (2728 - 934)
    };

    struct KeyCase
    {
        int key;
        juce::ModifierKeys::Flags modifiers;
        int previous, next;
        bool handled;
        bool scrolls;
    };
    const KeyCase keyCases[] = {
        { juce::KeyPress::upKey, juce::ModifierKeys::noModifiers, 1, 0, true, false },
        { juce::KeyPress::leftKey, juce::ModifierKeys::noModifiers, 1, 0, true, false },
        { juce::KeyPress::downKey, juce::ModifierKeys::noModifiers, 0, 1, true, false },
        { juce::KeyPress::rightKey, juce::ModifierKeys::noModifiers, 0, 1, true, false },
        { juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0, 0, false, false },
        { juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0, 0, false, false },
        { juce::KeyPress::rightKey, juce::ModifierKeys::altModifier, 0, 0, false, false },
        { juce::KeyPress::leftKey, juce::ModifierKeys::commandModifier, 0, 0, false, false },
        { juce::KeyPress::pageDownKey, juce::ModifierKeys::noModifiers, 0, 0, true, true },
        { juce::KeyPress::endKey, juce::ModifierKeys::noModifiers, 0, 0, true, true },
        { 'a', juce::ModifierKeys::noModifiers, 0, 0, false, false },
    };

TEST (ScrollablePresetsList, RowsStack44UnitsHighAcrossTheContent)
{
    List_Rig rig;
    EXPECT_EQ (rig.list.content.getBounds(), juce::Rectangle<int> (0, 0, 770, 62 * 44));
    for (int i : { 0, 1, 30, 31, 61 })
        EXPECT_EQ (rig.row (i).getBounds(), juce::Rectangle<int> (0, 44 * i, 770, 44)) << i;
    EXPECT_FALSE (rig.list.getHorizontalScrollBar().isVisible());
    EXPECT_TRUE (rig.list.getVerticalScrollBar().isVisible());
    EXPECT_EQ (rig.list.getScrollBarThickness(), 12);
}

TEST (ScrollablePresetsList, TheHeaderOfThePackAtTheTopStaysPinned)
{
    List_Rig rig;
    for (auto [top, alphaY, betaY] : pinCases)
    {
        rig.scroll_to (top);
        EXPECT_EQ (rig.list.viewTop, top);
        EXPECT_EQ (rig.row (0).getY(), alphaY) << "view top " << top;
        EXPECT_EQ (rig.row (31).getY(), betaY) << "view top " << top;
    }
}

TEST (ScrollablePresetsList, MarksTheCurrentPresetAndScrollsItIntoView)
{
    List_Rig rig;
    for (auto [top, index, expected] : markCases)
    {
        rig.scroll_to (top);
        rig.list.markCurrentPreset (&rig.preset (index));
        EXPECT_EQ (rig.list.getViewPositionY(), expected) << "row " << index << " from " << top;
        for (int i = 0; i < 62; ++i)
            EXPECT_EQ (rig.row (i).getToggleState(), i == index) << i;
    }
}

TEST (ScrollablePresetsList, APresetWithoutARowMarksNothingAndKeepsTheView)
{
    List_Rig rig;
    rig.list.markCurrentPreset (&rig.preset (40));
    const auto top = rig.list.getViewPositionY();
    presets::PresetDatabase::PresetInfo unlisted;
    const presets::PresetDatabase::PresetInfo* unmarked[] = { &unlisted, nullptr };
    for (const auto* current : unmarked)
    {
        rig.list.markCurrentPreset (current);
        EXPECT_EQ (rig.list.getViewPositionY(), top);
        for (int i = 0; i < 62; ++i)
            EXPECT_FALSE (rig.row (i).getToggleState()) << i;
    }
}

TEST (ScrollablePresetsList, GoingToAPackPutsItsHeaderAtTheTop)
{
    List_Rig rig;
    rig.list.scrollToPack (rig.rows.packs[1]);
    EXPECT_EQ (rig.list.getViewPositionY(), 31 * 44);
    rig.list.scrollToPack (rig.rows.packs[0]);
    EXPECT_EQ (rig.list.getViewPositionY(), 0);

    presets::PresetDatabase::PackInfo hidden;
    rig.scroll_to (300);
    rig.list.scrollToPack (hidden);
    EXPECT_EQ (rig.list.getViewPositionY(), 300);
}

TEST (ScrollablePresetsList, ArrowsStepPresetsOnlyWithoutModifiersAndPageKeysScroll)
{
    for (const auto& c : keyCases)
    {
        List_Rig rig;
        int previous = 0, next = 0;
        rig.list.onPreviousPreset = [&previous] { ++previous; };
        rig.list.onNextPreset = [&next] { ++next; };

        const auto handled = rig.list.keyPressed (juce::KeyPress (c.key, juce::ModifierKeys (c.modifiers), 0));
        EXPECT_EQ (handled, c.handled) << c.key << " " << c.modifiers;
        EXPECT_EQ (previous, c.previous) << c.key << " " << c.modifiers;
        EXPECT_EQ (next, c.next) << c.key << " " << c.modifiers;
        // The scrollbar tells the view of its move on the message loop.
        EXPECT_EQ (run_messages_until ([&rig] { return rig.list.getViewPositionY() > 0; }, c.scrolls ? 10000 : 100), c.scrolls)
            << c.key << " " << c.modifiers;
    }
}

TEST (ScrollablePresetsList, ArrowsWithoutHooksAreStillTaken)
{
    List_Rig rig;
    EXPECT_TRUE (rig.list.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (rig.list.getViewPositionY(), 0);
}

TEST (ScrollablePresetsList, SwatchOpensTheTagChooserAtItsRowAndASecondClickClosesIt)
{
    List_Rig rig;
    presets::PresetDatabase database;
    auto open = [&] (int index)
    {
        auto& record = rig.rows.presets[(size_t) (index / 31)][(size_t) (index % 31 - 1)];
        rig.list.toggleTagChooser (rig.row (index), record, database);
        return &record;
    };
    auto& chooser = rig.list.tagChooser;
    EXPECT_FALSE (chooser.isVisible());
    EXPECT_EQ (chooser.activeButtons.size(), 4u);

    rig.scroll_to (88);
    auto* third = open (3);
    EXPECT_TRUE (chooser.isVisible());
    EXPECT_EQ (chooser.preset, third);
    // 0.77 and 0.175 of the 770-unit row, at the row's place in the view.
    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (593, 3 * 44 - 88, 135, 44));

    auto* fifth = open (5);
    EXPECT_TRUE (chooser.isVisible());
    EXPECT_EQ (chooser.preset, fifth);
    EXPECT_EQ (chooser.getY(), 5 * 44 - 88);

    open (5);
    EXPECT_FALSE (chooser.isVisible());

    open (5);
    EXPECT_TRUE (chooser.isVisible());
    rig.scroll_to (200);
    EXPECT_FALSE (chooser.isVisible()); // any scrolling closes it
}

TEST (ScrollablePresetsList, ATagChangeRecolorsOnlyThatPresetsSwatch)
{
    List_Rig rig;
    auto& record = rig.rows.presets[1][4];
    record.colour = PresetColourTag::orange;
    rig.list.followTag (record);
    EXPECT_EQ (rig.row (36).swatch.tagColour, juce::Colour (0xFFF2822Eu));
    EXPECT_EQ (rig.row (35).swatch.tagColour, juce::Colour (0xFF404040u));

    presets::PresetDatabase::PresetInfo unlisted;
    rig.list.followTag (unlisted); // nothing to recolour
}
} // namespace scrollable_presets_list_test
} // namespace vamba::test
