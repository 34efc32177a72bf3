/*
 * Tests how preset colour tags persist in the shared metadata file, starting from the fixture's
 * Drums pack with Kick and Snare. Each tag goes through preset_info_changed and is expected on
 * disk at once. The tests then follow tags through a restart, a pack rename, a pack deletion,
 * failed scans, several databases over one folder, and a damaged file. Entries are keyed by full
 * path name, and the pack folder's own key carries pack_user_tag.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json_utils.h"
#include "presets/pack_operations.h"
#include "presets/preset_database.h"
#include "presets/preset_metadata.h"
#include "tests/core/state_test_helpers.h"
#include "tests/presets/colour_tags_fixture.h"

namespace colour_tags_test
{
using vamba::presets::PresetColourTag;
using vamba::presets::PresetDatabase;
using vamba::test::ColourTagsTest;

TEST_F (ColourTagsTest, ATagIsOnDiskAsSoonAsItIsSetSoACrashLosesNothing)
{
    tag (browser.database, "Kick", PresetColourTag::red);

    // No rescan and no end of the database: the file already holds it, as UTF-16 with its mark.
    EXPECT_EQ (stored_colour (path_of (kick)), "red");
    const auto bytes = bytes_of (vamba::presets::preset_metadata_file());
    ASSERT_GE (bytes.size(), 2u);
    EXPECT_EQ (bytes[0], 0xff);
    EXPECT_EQ (bytes[1], 0xfe);

    // The next start reads it.
    PresetDatabase nextStart;
    // A new database loaded from the folder shares nothing with the browser, so it can learn the
    // tag only from the file. Snare was never tagged and reads as grey.
    nextStart.load_from_directory (root());
    EXPECT_EQ (record (nextStart, "Kick")->colour, PresetColourTag::red);
    EXPECT_EQ (record (nextStart, "Snare")->colour, PresetColourTag::grey);
}

TEST_F (ColourTagsTest, RenamingAPackAndBackKeepsItsTagsOnDiskAndInTheRecords)
{
    tag (browser.database, "Kick", PresetColourTag::red);
    tag (browser.database, "Snare", PresetColourTag::yellow);

    struct Step
    {
        const char* from;
        const char* to;
    };
    // The rename goes there and back, so the second step shows that moved tags move again
    // correctly.
    for (const auto& [from, to] : { Step { "Drums", "Beats" }, Step { "Beats", "Drums" } })
    {
        rename (from, to);

        const auto pack = root().getChildFile (to);
        const auto oldPack = root().getChildFile (from);
        EXPECT_EQ (record (browser.database, "Kick")->colour, PresetColourTag::red) << to;
        EXPECT_EQ (record (browser.database, "Snare")->colour, PresetColourTag::yellow) << to;
        EXPECT_EQ (stored_colour (path_of (pack.getChildFile ("Kick.orvelo"))), "red") << to;
        EXPECT_EQ (stored_colour (path_of (pack.getChildFile ("Snare.orvelo"))), "yellow") << to;
        // The pack folder's own entry holds only the user-pack flag, with no colour.
        EXPECT_EQ (on_disk().at (path_of (pack)), (nlohmann::json { { "pack_user_tag", true } })) << to;
        // The empty suffix checks the old pack folder's own key.
        for (const auto* gone : { "", "/Kick.orvelo", "/Snare.orvelo" })
            EXPECT_FALSE (on_disk().contains (path_of (oldPack) + gone)) << to << gone;
    }
}

TEST_F (ColourTagsTest, APresetThatFailsToScanKeepsItsTagUntilItReadsAgain)
{
    tag (browser.database, "Kick", PresetColourTag::orange);
    const auto good = kick.loadFileAsString();
    // Spoiling the preset text makes the next rescan drop Kick's record and log the failure.
    ASSERT_TRUE (kick.replaceWithText ("half written"));

    vamba::test::CapturedLog log;
    browser.rescan_now();
    ASSERT_EQ (record (browser.database, "Kick"), nullptr);
    ASSERT_TRUE (log.contains ("Failed to scan corrupt preset file: " + path_of (kick)));
    // This write happens while Kick has no record; Kick's orange entry must survive it and the
    // rescan that follows.
    tag (browser.database, "Snare", PresetColourTag::red); // a write while Kick is unlisted
    browser.rescan_now();
    EXPECT_EQ (stored_colour (path_of (kick)), "orange");

    ASSERT_TRUE (kick.replaceWithText (good));
    browser.rescan_now();
    ASSERT_NE (record (browser.database, "Kick"), nullptr);
    // With the text restored, the record returns and takes orange back from the file.
    EXPECT_EQ (record (browser.database, "Kick")->colour, PresetColourTag::orange);
    EXPECT_EQ (record (browser.database, "Snare")->colour, PresetColourTag::red);
}

TEST_F (ColourTagsTest, TheEntryOfAPresetThatIsReallyGoneLeavesAtTheNextRescan)
{
    tag (browser.database, "Kick", PresetColourTag::red);
    tag (browser.database, "Snare", PresetColourTag::orange);
    ASSERT_TRUE (kick.deleteFile());

    browser.rescan_now();

    // A deleted preset, unlike an unreadable one, loses its entry at the rescan.
    EXPECT_FALSE (on_disk().contains (path_of (kick)));
    EXPECT_EQ (stored_colour (path_of (snare)), "orange");
}

TEST_F (ColourTagsTest, ADeletedPackLeavesTheFileAtTheRescanThatFollows)
{
    write_preset (root().getChildFile ("Keep"), "Pad.orvelo", "Pad");
    browser.rescan_now();
    tag (browser.database, "Kick", PresetColourTag::red);
    tag (browser.database, "Pad", PresetColourTag::yellow);

    // The deletion takes effect only once the browser's confirm step runs.
    vamba::presets::delete_pack (*browser.pack ("Drums"), browser.services());
    browser.confirm();
    ASSERT_EQ (browser.pack ("Drums"), nullptr);

    const auto document = on_disk();
    for (const auto& gone : { root().getChildFile ("Drums"), kick, snare })
        EXPECT_FALSE (document.contains (path_of (gone))) << path_of (gone);
    EXPECT_EQ (stored_colour (path_of (root().getChildFile ("Keep/Pad.orvelo"))), "yellow");

    // A new pack of the old name starts without the old tags.
    write_preset (root().getChildFile ("Drums"), "Kick.orvelo", "Kick");
    browser.rescan_now();
    // grey is the untagged colour, so the new Kick inherits nothing from the removed entries.
    EXPECT_EQ (record (browser.database, "Kick")->colour, PresetColourTag::grey);
}

TEST_F (ColourTagsTest, TwoInstancesOnOneHomeKeepEachOthersTags)
{
    // Two windows: each its own process, so each its own database over the same files.
    PresetDatabase other;
    // other loads before any tag, so its records fall behind edits made through the browser.
    other.load_from_directory (root());

    tag (browser.database, "Kick", PresetColourTag::red);
    tag (other, "Snare", PresetColourTag::orange);
    EXPECT_EQ (stored_colour (path_of (kick)), "red");
    EXPECT_EQ (stored_colour (path_of (snare)), "orange");

    // Neither writes its stale view of the other's preset: not on a later tag, a rescan or its end.
    tag (other, "Snare", PresetColourTag::yellow);
    other.load_from_directory (root());
    EXPECT_EQ (record (other, "Kick")->colour, PresetColourTag::red);
    browser.rescan_now();
    // The browser never tagged Snare, so it can learn yellow only from the file.
    EXPECT_EQ (record (browser.database, "Snare")->colour, PresetColourTag::yellow);

    // Setting grey must also reach the disk and other: grey is stored as a colour rather than
    // dropped.
    tag (browser.database, "Kick", PresetColourTag::grey);
    other.load_from_directory (root());
    EXPECT_EQ (record (other, "Kick")->colour, PresetColourTag::grey);
    EXPECT_EQ (stored_colour (path_of (kick)), "grey");
    EXPECT_EQ (stored_colour (path_of (snare)), "yellow");
}

TEST_F (ColourTagsTest, AWindowThatMissedARenameKeepsTheMovedTags)
{
    write_preset (root().getChildFile ("Keep"), "Pad.orvelo", "Pad");
    browser.rescan_now();
    tag (browser.database, "Kick", PresetColourTag::red);
    {
        // stale loads before the rename and ends at the closing brace, so both its tags and its
        // end are covered.
        PresetDatabase stale;
        stale.load_from_directory (root());
        rename ("Drums", "Beats");

        // Its records still name the old folder.
        tag (stale, "Pad", PresetColourTag::yellow);
        // Snare's record still names the old Drums path; the checks below expect no entry for any
        // old path to come back.
        tag (stale, "Snare", PresetColourTag::orange);
    }
    const auto document = on_disk();
    EXPECT_EQ (stored_colour (path_of (root().getChildFile ("Beats/Kick.orvelo"))), "red");
    EXPECT_EQ (stored_colour (path_of (root().getChildFile ("Keep/Pad.orvelo"))), "yellow");
    for (const auto& gone : { root().getChildFile ("Drums"), kick, snare })
        EXPECT_FALSE (document.contains (path_of (gone))) << path_of (gone);
}

TEST_F (ColourTagsTest, BothInstancesEndingLeavesBothTags)
{
    {
        // Both load before either tags, so each still holds the other's preset untagged when it
        // ends at the brace.
        PresetDatabase first, second;
        first.load_from_directory (root());
        second.load_from_directory (root());
        tag (first, "Kick", PresetColourTag::red);
        tag (second, "Snare", PresetColourTag::orange);
    }
    EXPECT_EQ (stored_colour (path_of (kick)), "red");
    EXPECT_EQ (stored_colour (path_of (snare)), "orange");
}

TEST_F (ColourTagsTest, ADamagedFileIsSetAsideAndRefilledFromTheRecordsAtTheNextTag)
{
    tag (browser.database, "Kick", PresetColourTag::red);
    const auto file = vamba::presets::preset_metadata_file();
    // Replaces the file with text that does not parse as JSON.
    ASSERT_TRUE (file.replaceWithText ("{\"torn"));

    vamba::test::CapturedLog log;
    // This tag finds the file unreadable, keeps it as the .bak sibling and writes a new file from
    // the records. Kick's earlier red therefore returns along with the new yellow and the pack
    // entry.
    tag (browser.database, "Snare", PresetColourTag::yellow);

    EXPECT_TRUE (log.contains ("Error loading preset metadata: "));
    const auto backup = file.getSiblingFile ("presets_metadata.json.bak");
    EXPECT_EQ (backup.loadFileAsString(), "{\"torn");
    EXPECT_TRUE (log.contains ("Kept unreadable preset metadata as: " + path_of (backup)));
    EXPECT_EQ (stored_colour (path_of (kick)), "red");
    EXPECT_EQ (stored_colour (path_of (snare)), "yellow");
    EXPECT_EQ (on_disk().at (path_of (root().getChildFile ("Drums"))), (nlohmann::json { { "pack_user_tag", true } }));
}
} // namespace colour_tags_test
