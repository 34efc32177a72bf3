/*
 * Tests the colour-tag chooser and its swatches: the colour each tag number maps to, where the
 * chooser places its swatches at each size, and how a click sets the bound record's tag, hides the
 * chooser and announces the change through the database. It also checks that the tag is written to
 * the metadata file at once and how a single swatch draws itself. Most tests place a ColourPanel
 * on the desktop through Desktop_Pointer and click at (13, 13), the centre of a 26-pixel swatch.
 */
#include <gtest/gtest.h>

#include "gui/presets/colour_button.h"
#include "gui/presets/colour_panel.h"
#include "core/json_utils.h"
#include "platform/folders.h"
#include "presets/preset_metadata.h"
#include "tests/presets/preset_test_helpers.h"
#include "tests/gui/presets/desktop_pointer.h"

namespace vamba::test
{
namespace colour_tag_test
{
    using gui::presets::ColourButton;
    using gui::presets::ColourPanel;
    using presets::PresetColourTag;
    using presets::PresetDatabase;

    struct TagColourCase
    {
        int32_t tag;
        juce::uint32 colour;
    };
    // Tags -1 and 99 lie outside 0..4 and are expected to give the same white value as tag 4.
    constexpr TagColourCase tagColours[] = {
        { 0, 0xFF404040u }, { 1, 0xFFDFE648u }, { 2, 0xFFF2822Eu }, { 3, 0xFFEB3535u }, { 4, 0xFFFFFFFFu }, { -1, 0xFFFFFFFFu }, { 99, 0xFFFFFFFFu },
    };

    // One expected layout: whether the chooser is built with its no-colour swatch, the panel size,
    // how many children end up visible, and each swatch's x together with the shared y and square
    // size.
    struct ChooserLayoutCase
    {
        bool withNoColour;
        int width, height;
        int visibleButtons;
        int y, size;
        int xs[5];
    };
    // The row's chooser (44 high), and the colour filter's with its fifth button.
    constexpr ChooserLayoutCase chooserLayouts[] = {
        { false, 135, 44, 4, 10, 26, { 6, 38, 70, 102, 0 } },
        { true, 200, 44, 5, 10, 26, { 6, 38, 70, 102, 134 } },
        { true, 200, 30, 5, 7, 17, { 6, 29, 52, 75, 98 } },
    };

TEST (ColourTag, ShowsEachTagInItsColourAndAnyOtherNumberWhite)
{
    for (auto [tag, colour] : tagColours)
        EXPECT_EQ (gui::presets::colourOfTag (static_cast<PresetColourTag> (tag)).getARGB(), colour) << tag;
}

TEST (ColourTag, ChooserLaysOutItsSwatchesInARow)
{
    Gui_Session session;
    for (const auto& c : chooserLayouts)
    {
        ColourPanel panel { c.withNoColour };
        panel.setBounds (0, 0, c.width, c.height);
        int visible = 0;
        for (auto* child : panel.getChildren())
            visible += child->isVisible() ? 1 : 0;
        EXPECT_EQ (visible, c.visibleButtons);
        // The swatches step by their size plus 6, starting at x 6: 26 + 6 = 32 gives 6, 38, 70,
        // 102, 134, and in the 30-high panel 17 + 6 = 23 gives 6, 29, 52, 75, 98.
        for (int i = 0; i < c.visibleButtons; ++i)
            EXPECT_EQ (panel.buttons[(size_t) i].getBounds(), juce::Rectangle<int> (c.xs[i], c.y, c.size, c.size)) << c.height << " button " << i;
        // In every layout the fifth button carries no tag colour, including the row chooser where
        // it is not shown.
        EXPECT_FALSE (panel.buttons[4].tagColour.has_value());
    }
}

TEST (ColourTag, ChooserSetsTheBoundRecordsTagHidesAndAnnounces)
{
    Gui_Session session;
    Desktop_Pointer pointer { 300, 100 };
    PresetDatabase database;
    PresetDatabase::PresetInfo record;
    std::vector<const PresetDatabase::PresetInfo*> announced;
    auto connection = database.preset_info_changed.connect ([&] (const PresetDatabase::PresetInfo& r) { announced.push_back (&r); });

    ColourPanel panel { true };
    pointer.place (panel, { 0, 0, 200, 44 });
    // Counts down from tag 3 to 0, showing the panel and binding the record again each round
    // because each click hides it. Ending on tag 0 leaves the record grey before the no-colour
    // check below.
    for (int tag = 3; tag >= 0; --tag)
    {
        panel.setVisible (true);
        panel.connectToPreset (database, &record);
        EXPECT_EQ (panel.preset, &record);
        pointer.click (pointer.at (panel.buttons[(size_t) tag], { 13.0f, 13.0f }));
        EXPECT_EQ (record.colour, static_cast<PresetColourTag> (tag));
        EXPECT_FALSE (panel.isVisible());
    }
    // One announcement per click, each one naming the same record.
    EXPECT_EQ (announced.size(), 4u);
    for (auto* r : announced)
        EXPECT_EQ (r, &record);

    // The no-colour swatch does nothing here.
    panel.setVisible (true);
    pointer.click (pointer.at (panel.buttons[4], { 13.0f, 13.0f }));
    EXPECT_TRUE (panel.isVisible());
    // Grey here is the tag 0 set by the loop's last round, which the no-colour click leaves
    // untouched.
    EXPECT_EQ (record.colour, PresetColourTag::grey);
    EXPECT_EQ (announced.size(), 4u);
}

TEST (ColourTag, ChoosingATagWritesItToTheMetadataFileAtOnce)
{
    Gui_Session session;
    Fresh_Preset_Folders fresh;
    const auto kick = PresetFolders::write_preset (vamba::folders::preset_root().getChildFile ("Drums"), "Kick.orvelo", "Kick");
    PresetDatabase database;
    database.load_from_directory (vamba::folders::preset_root());
    // The scan yields two packs, and the written Drums pack sits at index 1 with its single Kick
    // record.
    ASSERT_EQ (database.packs.size(), 2u);
    ASSERT_EQ (database.packs[1].presets.size(), 1u);

    Desktop_Pointer pointer { 300, 100 };
    ColourPanel panel { false };
    pointer.place (panel, { 0, 0, 135, 44 });
    panel.setVisible (true);
    panel.connectToPreset (database, &database.packs[1].presets[0]);
    // The third swatch sets tag 2, which the file stores as "orange" under the preset's full path.
    pointer.click (pointer.at (panel.buttons[2], { 13.0f, 13.0f }));

    // Read while the database still lives: a crash now would lose nothing.
    juce::FileInputStream stream (vamba::presets::preset_metadata_file());
    ASSERT_TRUE (stream.openedOk());
    const auto stored = chowdsp::JSONUtils::fromInputStream (stream);
    // Equality with a one-key object shows that colour_tag is the only thing stored for this
    // preset.
    EXPECT_EQ (stored.at (kick.getFullPathName().toStdString()), (nlohmann::json { { "colour_tag", "orange" } }));
}

TEST (ColourTag, AnUnboundChooserWritesNoRecord)
{
    Gui_Session session;
    Desktop_Pointer pointer { 300, 100 };
    PresetDatabase database;
    PresetDatabase::PresetInfo record;
    int announced = 0;
    auto connection = database.preset_info_changed.connect ([&] (const PresetDatabase::PresetInfo&) { ++announced; });

    ColourPanel panel { false };
    pointer.place (panel, { 0, 0, 135, 44 });
    panel.connectToPreset (database, &record);
    panel.preset = nullptr; // what the list rebuild does to a chooser whose row goes
    pointer.click (pointer.at (panel.buttons[3], { 13.0f, 13.0f }));
    // With no bound record the click changes nothing and announces nothing, even though the
    // database connection is still live.
    EXPECT_EQ (record.colour, PresetColourTag::grey);
    EXPECT_EQ (announced, 0);
}

TEST (ColourTag, SwatchFillsItsCircleWithTheTagColourOrDrawsTheNoColourRing)
{
    Gui_Session session;
    ColourButton swatch;
    swatch.setBounds (0, 0, 26, 26);

    swatch.tagColour = juce::Colour (0xFFEB3535u);
    auto image = render (swatch);
    // The centre pixel of the 26-pixel swatch takes exactly the tag colour.
    EXPECT_EQ (rgb_at (image, 13, 13), 0xFFEB3535u);

    // Without a tag colour the swatch draws a ring in symbolColour instead of a fill, so a pixel
    // on the edge shows the ring while a point further in stays black.
    swatch.tagColour.reset();
    swatch.symbolColour = juce::Colour (0xFF777777u);
    image = render (swatch);
    EXPECT_EQ (rgb_at (image, 13, 1), 0xFF777777u); // the ring
    EXPECT_EQ (rgb_at (image, 8, 8), 0xFF000000u);  // inside, off the stroke
}
} // namespace colour_tag_test
} // namespace vamba::test
