/*
 * Checks how PresetDatabase builds its records from a root folder of pack directories plus an INIT
 * preset kept in the settings folder: pack and preset order, header reading, the
 * previous/next/pack pointers, the metadata file of user tags and colours, and the identity of
 * each file read. Each case builds files through the fixture, then either calls
 * load_from_directory or hands the result of read_catalogue to apply_catalogue, and inspects the
 * packs vector, the captured log or the metadata file. Some cases run the JUCE dispatch loop,
 * because apply_catalogue writes the metadata file in a later loop turn while load_from_directory
 * writes it at once.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/json_utils.h"
#include "presets/preset_database.h"
#include "presets/preset_metadata.h"
#include "tests/core/state_test_helpers.h"
#include "tests/presets/preset_test_helpers.h"

namespace preset_database_test
{
using vamba::presets::PresetColourTag;
using vamba::presets::PresetDatabase;
// The fixture adds two helpers that turn the database's records into plain name lists, so order
// can be compared with a whole expected vector.
struct PresetDatabaseTest : vamba::test::PresetFolders
{
    // A member, so each case gets a fresh initialiser and a MessageManager; runDispatchLoopUntil
    // and the deferred metadata writes depend on it.
    juce::ScopedJuceInitialiser_GUI messageManager;

    static std::vector<std::string> pack_names (const PresetDatabase& database)
    {
        std::vector<std::string> names;
        for (const auto& pack : database.packs)
            names.emplace_back (pack.name);
        return names;
    }

    static std::vector<std::string> preset_names (const PresetDatabase::PackInfo& pack)
    {
        std::vector<std::string> names;
        for (const auto& preset : pack.presets)
            names.emplace_back (preset.name);
        return names;
    }
};

TEST_F (PresetDatabaseTest, ListsInitThenFactoryThenPacksInByteOrder)
{
    // Byte order puts '.' (0x2E) before 'Z' (0x5A) before 'a' (0x61) before 'v'. The upper-case
    // "Voice Presets" folder is created but is absent from the expected list, while the lower-case
    // one is listed.
    for (const auto* folder : { "Voice Presets", "Factory", "alpha", "Zebra", "voice presets", ".hidden" })
        root().getChildFile (folder).createDirectory();

    PresetDatabase database;
    database.load_from_directory (root());

    // Pack 0 is the INIT pack and has an empty name. Factory comes next, out of byte order, and
    // the other packs follow sorted.
    const std::vector<std::string> expected { "", "Factory", ".hidden", "Zebra", "alpha", "voice presets" };
    EXPECT_EQ (pack_names (database), expected);

    struct PackCase
    {
        size_t index;
        bool user;
    };
    // Only the INIT and Factory packs are not user packs; every folder after them counts as one.
    for (auto [index, user] : { PackCase { 0, false }, PackCase { 1, false }, PackCase { 2, true }, PackCase { 3, true }, PackCase { 4, true } })
        EXPECT_EQ (database.packs[index].user_pack, user) << index;

    EXPECT_TRUE (database.packs[0].path.empty());
    EXPECT_TRUE (database.packs[0].image_path.empty());
    EXPECT_EQ (database.packs[1].path, root().getChildFile ("Factory").getFullPathName().toStdString());
    // The image path is derived as thumbnails/<pack name>.png under settings even though no
    // thumbnail file was written here.
    EXPECT_EQ (database.packs[1].image_path, settings().getChildFile ("thumbnails/Factory.png").getFullPathName().toStdString());

    // The links are raw pointers into the packs vector, so they hold only while that vector is not
    // resized after linking.
    for (size_t i = 0; i < database.packs.size(); ++i)
    {
        EXPECT_EQ (database.packs[i].previous, i == 0 ? nullptr : &database.packs[i - 1]);
        EXPECT_EQ (database.packs[i].next, i + 1 == database.packs.size() ? nullptr : &database.packs[i + 1]);
    }
}

TEST_F (PresetDatabaseTest, ReadsHeadersSortsByNameAndChainsWithinAPack)
{
    const auto packA = root().getChildFile ("A");
    // The header text carries escaped quotes, and the name read back has them unescaped. The two
    // names sort opposite to their file names ("a trailing " before "b, ..."), so presets are
    // ordered by name, not by file.
    write_preset (packA, "one.orvelo", "b, \\\"quoted\\\"");
    // The upper-case extension is still listed; the .txt file below is neither listed nor logged
    // as a failure.
    write_preset (packA, "two.ORVELO", "a trailing ");
    write_preset (packA, "ignored.txt", "nope");
    write_preset (root().getChildFile ("B"), "three.orvelo", "c", "vamba", "ffffffffffffffffffffffffffffffff");
    // The INIT preset lives in settings, not under root, yet becomes the only preset of pack 0,
    // which gives three packs for the two folders.
    write_preset (settings(), "INIT.orvelo", "INIT");

    vamba::test::CapturedLog log;
    PresetDatabase database;
    database.load_from_directory (root());

    ASSERT_EQ (database.packs.size(), 3u);
    ASSERT_EQ (database.packs[0].presets.size(), 1u);
    EXPECT_EQ (database.packs[0].presets[0].name, "INIT");
    // The trailing space in "a trailing " survives, so names are not trimmed.
    EXPECT_EQ (preset_names (database.packs[1]), (std::vector<std::string> { "a trailing ", "b, \"quoted\"" }));
    EXPECT_EQ (database.packs[2].presets[0].preset_id, "ffffffffffffffffffffffffffffffff");

    const auto& pack = database.packs[1];
    EXPECT_EQ (pack.presets[0].next, &pack.presets[1]);
    EXPECT_EQ (pack.presets[1].previous, &pack.presets[0]);
    EXPECT_EQ (pack.presets[1].next, nullptr);
    // Each preset points back at its own pack record. Linking stops at pack boundaries, so pack
    // B's only preset has no previous.
    EXPECT_EQ (pack.presets[0].pack, &pack);
    EXPECT_EQ (database.packs[2].presets[0].previous, nullptr);
    EXPECT_FALSE (log.contains ("Failed to scan"));
}

TEST_F (PresetDatabaseTest, ReadsTheNameLineAsTheWriterEscapesItAndHandWrittenLinesAsBefore)
{
    struct NameLineCase
    {
        const char* line;
        const char* name;
    };
    // Each line is the whole name line of a header, paired with the name that should be read from
    // it.
    const NameLineCase cases[] {
        { R"(    "name": "say \"hi\"",)", R"(say "hi")" },
        { R"(    "name": "x, y",)", "x, y" },
        { R"(    "name": "caf\u00e9 \\ \/",)", "caf\xc3\xa9 \\ /" },
        { R"(    "name": "  spaced  ",)", "  spaced  " },
        { R"(    "name": "no comma after")", "no comma after" },
        // Not the writer's form: read as it always was, without quotes and commas.
        { R"(name: hand, "written")", "hand written" },
        { R"(    "name": "unterminated,)", "unterminated" },
        { R"(    "name": 5,)", "5" },
    };
    const auto pack = root().getChildFile ("Lines");
    for (const auto& [line, name] : cases)
    {
        pack.deleteRecursively();
        pack.createDirectory();
        // CRLF line endings and a trailing comma before '}' make this invalid strict JSON, yet
        // every case loads, so the header is read line by line.
        const std::string text = std::string ("{\r\n") + line + "\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"1\",\r\n}";
        pack.getChildFile ("p.orvelo").replaceWithData (text.data(), text.size());

        PresetDatabase database;
        database.load_from_directory (root());
        // Without an INIT file there are still two packs: the empty INIT pack and "Lines".
        ASSERT_EQ (database.packs.size(), 2u) << line;
        EXPECT_EQ (preset_names (database.packs[1]), std::vector<std::string> { name }) << line;
    }
}

TEST_F (PresetDatabaseTest, SkipsAndLogsFilesWithBadHeaders)
{
    const auto pack = root().getChildFile ("Mine");
    write_preset (pack, "good.orvelo", "good");
    // A header whose plugin tag is not "vamba" is skipped, and the log names the tag it found.
    const auto foreign = write_preset (pack, "foreign.orvelo", "other", "otherplug");
    const auto compact = pack.getChildFile ("compact.orvelo");
    // Valid JSON on a single line; the assertion below shows it is rejected with the parse error,
    // so the header fields must sit on separate lines.
    compact.replaceWithText (R"({"name":"x","plugin":"vamba","preset_id":"1","state":{}})");
    // A file name starting with a dot is listed like any other and sorts by its name "hidden".
    write_preset (pack, ".hidden.orvelo", "hidden");

    vamba::test::CapturedLog log;
    PresetDatabase database;
    database.load_from_directory (root());

    ASSERT_EQ (database.packs.size(), 2u);
    EXPECT_EQ (preset_names (database.packs[1]), (std::vector<std::string> { "good", "hidden" }));
    EXPECT_TRUE (log.contains ("Failed to scan corrupt preset file: " + foreign.getFullPathName().toStdString() + ", Error: Incorrect plugin tag: otherplug"));
    EXPECT_TRUE (log.contains ("Failed to scan corrupt preset file: " + compact.getFullPathName().toStdString() + ", Error: Failed to parse preset file: " + compact.getFullPathName().toStdString()));
}

TEST_F (PresetDatabaseTest, InitPresetMissingOrCorrupt)
{
    {
        vamba::test::CapturedLog log;
        PresetDatabase database;
        database.load_from_directory (root());
        ASSERT_EQ (database.packs.size(), 1u);
        EXPECT_TRUE (database.packs[0].presets.empty());
        EXPECT_TRUE (log.contains ("WARNING: INIT preset is missing!"));
    }

    // A corrupt INIT file still yields one record, with an empty name and id. Corrupt pack
    // presets, by contrast, are dropped.
    settings().getChildFile ("INIT.orvelo").replaceWithText ("not a preset");
    PresetDatabase database;
    database.load_from_directory (root());
    ASSERT_EQ (database.packs[0].presets.size(), 1u);
    EXPECT_TRUE (database.packs[0].presets[0].name.empty());
    EXPECT_TRUE (database.packs[0].presets[0].preset_id.empty());
}

TEST_F (PresetDatabaseTest, PrefersPngOverJpegForPackImages)
{
    root().getChildFile ("Drums").createDirectory();
    const auto thumbnails = settings().getChildFile ("thumbnails");
    thumbnails.createDirectory();
    thumbnails.getChildFile ("Drums.jpeg").replaceWithText ("j");
    // Both formats exist, and the PNG path is the one chosen.
    thumbnails.getChildFile ("Drums.png").replaceWithText ("p");

    PresetDatabase database;
    database.load_from_directory (root());
    EXPECT_EQ (database.packs[1].image_path, thumbnails.getChildFile ("Drums.png").getFullPathName().toStdString());
}

TEST_F (PresetDatabaseTest, RecordsOfAnEarlierScanStayReadable)
{
    write_preset (root().getChildFile ("P"), "x.orvelo", "first");
    PresetDatabase database;
    database.load_from_directory (root());
    // The pointer into the first scan's records is kept across the second load, and its name is
    // still read as "first". Reloading therefore leaves the earlier records readable.
    const auto* old = &database.packs[1].presets[0];

    root().getChildFile ("P").deleteRecursively();
    write_preset (root().getChildFile ("Q"), "y.orvelo", "second");
    database.load_from_directory (root());

    EXPECT_EQ (old->name, "first");
    EXPECT_EQ (database.packs[1].presets[0].name, "second");
}

TEST_F (PresetDatabaseTest, MetadataFileHoldsFlagsAndColoursAsUtf16)
{
    const auto factory = write_preset (root().getChildFile ("Factory"), "f.orvelo", "f");
    write_preset (settings(), "INIT.orvelo", "INIT");
    const auto metadataFile = vamba::presets::preset_metadata_file();
    metadataFile.getParentDirectory().createDirectory();
    // The metadata is keyed by full path: a pack folder holds pack_user_tag and a preset file
    // holds colour_tag.
    const nlohmann::json stored {
        { root().getChildFile ("Factory").getFullPathName().toStdString(), { { "pack_user_tag", true } } },
        { factory.getFullPathName().toStdString(), { { "colour_tag", "orange" } } },
    };
    ASSERT_TRUE (chowdsp::JSONUtils::toFile (stored, metadataFile, 4));

    {
        PresetDatabase database;
        database.load_from_directory (root());
        EXPECT_TRUE (database.packs[1].user_pack);
        EXPECT_EQ (database.packs[1].presets[0].colour, PresetColourTag::orange);
        database.packs[0].presets[0].colour = PresetColourTag::red; // reaches the file when the database ends
    }

    const auto bytes = bytes_of (metadataFile);
    ASSERT_GE (bytes.size(), 2u);
    // The file starts with the bytes FF FE, the UTF-16 little-endian byte order mark.
    EXPECT_EQ (bytes[0], 0xff);
    EXPECT_EQ (bytes[1], 0xfe);

    juce::FileInputStream stream (metadataFile);
    const auto written = chowdsp::JSONUtils::fromInputStream (stream);
    // The INIT pack, whose path is empty, is stored under that path with pack_user_tag false.
    EXPECT_EQ (written.at (""), (nlohmann::json { { "pack_user_tag", false } }));
    EXPECT_EQ (written.at (settings().getChildFile ("INIT.orvelo").getFullPathName().toStdString()), (nlohmann::json { { "colour_tag", "red" } }));
    EXPECT_EQ (written.at (factory.getFullPathName().toStdString()), (nlohmann::json { { "colour_tag", "orange" } }));
    // Four entries: the INIT pack, the INIT preset, the Factory folder and its preset.
    EXPECT_EQ (written.size(), 4u);
}

TEST_F (PresetDatabaseTest, ColourTextsMatchExactly)
{
    struct ColourCase
    {
        nlohmann::json json;
        PresetColourTag tag;
    };
    // Only the exact lower-case words map to tags. Wrong case, a number or null all give grey.
    const ColourCase cases[] { { "grey", PresetColourTag::grey }, { "yellow", PresetColourTag::yellow }, { "orange", PresetColourTag::orange },
                               { "red", PresetColourTag::red },   { "Red", PresetColourTag::grey },       { 3, PresetColourTag::grey },
                               { nullptr, PresetColourTag::grey } };
    for (const auto& [json, tag] : cases)
    {
        // Starting from yellow shows that a failed read overwrites the value with grey rather than
        // leaving it unchanged.
        auto read = PresetColourTag::yellow;
        vamba::presets::from_json (json, read);
        EXPECT_EQ (read, tag) << json.dump();
    }

    nlohmann::json out;
    // An out-of-range enum value is written as "grey".
    vamba::presets::to_json (out, static_cast<PresetColourTag> (7));
    EXPECT_EQ (out, "grey");
}

TEST_F (PresetDatabaseTest, WrongShapedMetadataIsKeptAsBackupAndScanGoesOn)
{
    // An array, a plain string and truncated JSON: none of them is an object keyed by path.
    const char* const contents[] {
        R"([1, 2, 3])",
        R"("text")",
        R"({"a": )",
    };

    for (const auto* content : contents)
    {
        // SetUp runs again for each content, so each case starts from the fixture's setup and not
        // from the previous case's files.
        SetUp();
        write_preset (root().getChildFile ("Pack"), "p.orvelo", "p");
        const auto metadataFile = vamba::presets::preset_metadata_file();
        metadataFile.getParentDirectory().createDirectory();
        metadataFile.replaceWithText (content);

        vamba::test::CapturedLog log;
        PresetDatabase database;
        database.load_from_directory (root());

        EXPECT_TRUE (log.contains ("Error loading preset metadata: ")) << content;
        ASSERT_EQ (database.packs.size(), 2u) << content;
        EXPECT_EQ (database.packs[1].presets.size(), 1u) << content;
        const auto backup = metadataFile.getSiblingFile ("presets_metadata.json.bak");
        // The backup keeps the bad text byte for byte, and the scan still lists the pack. The file
        // is then rewritten as an object whose every entry passes is_valid_metadata_entry.
        EXPECT_EQ (backup.loadFileAsString(), juce::String (content)) << content;
        juce::FileInputStream stream (metadataFile);
        const auto rewritten = chowdsp::JSONUtils::fromInputStream (stream);
        ASSERT_TRUE (rewritten.is_object()) << content;
        for (const auto& entry : rewritten)
            EXPECT_TRUE (vamba::presets::is_valid_metadata_entry (entry)) << content;
    }
}
/** Every field of every record, pointers as the position they point to, so two databases compare. */
std::vector<std::string> describe_records (const PresetDatabase& database)
{
    // Turns a pointer into its index in the given table, "-" for null or "elsewhere" if it lies
    // outside. For example, a pointer to packs[2] gives "2", so two databases with equal layouts
    // give equal lines.
    const auto position = [] (const auto* record, const auto& table) -> std::string {
        if (record == nullptr)
            return "-";
        // The range check comes before the subtraction, because subtracting pointers into
        // different arrays is undefined.
        if (table.empty() || record < table.data() || record >= table.data() + table.size())
            return "elsewhere";
        return std::to_string (record - table.data());
    };
    std::vector<std::string> lines;
    for (const auto& pack : database.packs)
    {
        lines.push_back (std::string { pack.name } + "|" + std::string { pack.path } + "|" + std::string { pack.image_path } + "|" + (pack.user_pack ? "user" : "not user")
                         + "|" + position (pack.next, database.packs) + "|" + position (pack.previous, database.packs));
        for (const auto& preset : pack.presets)
            lines.push_back ("  " + std::string { preset.name } + "|" + std::string { preset.path } + "|" + std::string { preset.preset_id } + "|"
                             + std::to_string ((int) preset.colour) + "|" + position (preset.pack, database.packs) + "|" + position (preset.next, pack.presets) + "|"
                             + position (preset.previous, pack.presets));
    }
    return lines;
}

TEST_F (PresetDatabaseTest, CatalogueReadOnAnotherThreadGivesTheRecordsOfARescan)
{
    struct PresetCase
    {
        const char* pack;
        const char* file;
        const char* name;
        const char* plugin;
    };
    const PresetCase presets[] {
        { "Factory", "kick.orvelo", "Kick", "vamba" },    { "Factory", "snare.orvelo", "Snare", "vamba" },
        { "alpha", "b.orvelo", "b", "vamba" },            { "alpha", "a.orvelo", "a", "vamba" },
        { "alpha", "foreign.orvelo", "x", "otherplug" },  { "Zebra", "z.orvelo", "z", "vamba" },
    };
    for (const auto& preset : presets)
        write_preset (root().getChildFile (preset.pack), preset.file, preset.name, preset.plugin);
    root().getChildFile ("Empty").createDirectory();
    write_preset (settings(), "INIT.orvelo", "INIT");

    const auto metadataFile = vamba::presets::preset_metadata_file();
    metadataFile.getParentDirectory().createDirectory();
    const nlohmann::json stored {
        { root().getChildFile ("Factory").getFullPathName().toStdString(), { { "pack_user_tag", true } } },
        { root().getChildFile ("alpha/a.orvelo").getFullPathName().toStdString(), { { "colour_tag", "red" } } },
    };
    ASSERT_TRUE (chowdsp::JSONUtils::toFile (stored, metadataFile, 4));

    vamba::presets::CatalogueSnapshot snapshot;
    // The folder is captured by value, so the thread reads the disk through its own copy; join
    // finishes the snapshot before it is used.
    std::thread reader ([&snapshot, folder = root()] { snapshot = vamba::presets::read_catalogue (folder); });
    reader.join();

    // The log is captured only after the reader thread has joined, so the foreign-plugin message
    // below comes from apply_catalogue, not read_catalogue.
    vamba::test::CapturedLog log;
    PresetDatabase applied;
    applied.apply_catalogue (std::move (snapshot));
    const auto foreign = root().getChildFile ("alpha/foreign.orvelo").getFullPathName().toStdString();
    EXPECT_TRUE (log.contains ("Failed to scan corrupt preset file: " + foreign + ", Error: Incorrect plugin tag: otherplug"));

    PresetDatabase scanned;
    scanned.load_from_directory (root());

    // "Empty" has no presets yet is still a pack. Factory comes right after INIT, then "Empty" <
    // "Zebra" < "alpha" in byte order.
    EXPECT_EQ (pack_names (applied), (std::vector<std::string> { "", "Factory", "Empty", "Zebra", "alpha" }));
    ASSERT_EQ (applied.packs.size(), 5u);
    EXPECT_EQ (preset_names (applied.packs[0]), std::vector<std::string> { "INIT" });
    // The foreign preset is dropped, and "a" sorts before "b" although "b" was written first.
    EXPECT_EQ (preset_names (applied.packs[4]), (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE (applied.packs[1].user_pack);
    EXPECT_EQ (applied.packs[4].presets[0].colour, PresetColourTag::red);
    // Every field and link position of the applied snapshot matches a direct scan of the same
    // folders.
    EXPECT_EQ (describe_records (applied), describe_records (scanned));
}

TEST_F (PresetDatabaseTest, TheMetadataWriteOfACatalogueComesInALaterTurnUnlessAnotherRescanCameFirst)
{
    write_preset (root().getChildFile ("Drums"), "kick.orvelo", "Kick");
    const auto drums = root().getChildFile ("Drums").getFullPathName().toStdString();
    const auto kick = root().getChildFile ("Drums/kick.orvelo").getFullPathName().toStdString();
    // Each call reads the metadata file afresh, so it shows what is on disk at that moment.
    const auto stored = [] { return vamba::presets::read_preset_metadata(); };
    const auto runLoop = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (100); };

    // The records and their announcement first; the file follows once the loop turns.
    PresetDatabase database;
    int announced = 0;
    database.database_changed.connect ([&] { ++announced; });
    database.apply_catalogue (vamba::presets::read_catalogue (root()));
    // The signal fires once and synchronously inside apply_catalogue, before any loop turn.
    EXPECT_EQ (announced, 1);
    EXPECT_EQ (pack_names (database), (std::vector<std::string> { "", "Drums" }));
    EXPECT_FALSE (stored().contains (drums));
    runLoop();
    const auto written = stored();
    ASSERT_TRUE (written.contains (drums));
    // The new folder is stored as a user pack, and its preset gets the default colour grey.
    EXPECT_EQ (written[drums].value ("pack_user_tag", false), true);
    EXPECT_EQ (written[kick].value ("colour_tag", ""), "grey");

    // A rescan before the write writes its own listing; the older write, which lacks Keys, is not made.
    database.apply_catalogue (vamba::presets::read_catalogue (root()));
    // Keys appears after the first apply queued its write. load_from_directory writes at once, so
    // the assertion below holds before the loop runs.
    write_preset (root().getChildFile ("Keys"), "piano.orvelo", "Piano");
    const auto keys = root().getChildFile ("Keys").getFullPathName().toStdString();
    database.load_from_directory (root());
    ASSERT_TRUE (stored().contains (keys));
    runLoop();
    // After the loop, Keys is still listed: the write queued by the earlier apply, whose listing
    // lacked Keys, did not replace the newer file.
    EXPECT_TRUE (stored().contains (keys));
    EXPECT_TRUE (stored().contains (drums));

    // A database that ends before its write: nothing runs on its behalf afterwards.
    {
        // The object is destroyed before the loop runs. The loop must then run nothing for it, and
        // the file still lists Keys.
        PresetDatabase shortLived;
        shortLived.apply_catalogue (vamba::presets::read_catalogue (root()));
    }
    runLoop();
    EXPECT_TRUE (stored().contains (keys));
}
TEST_F (PresetDatabaseTest, TheWriteAfterARescanKeepsAPackMadeSinceItsListingAndPrunesOneReallyGone)
{
    write_preset (root().getChildFile ("Keep"), "keep.orvelo", "Keep");
    write_preset (root().getChildFile ("Gone"), "gone.orvelo", "Gone");
    // A full path under root, as used for the metadata keys.
    const auto path = [] (const char* relative) { return root().getChildFile (relative).getFullPathName().toStdString(); };
    const auto stored = [] { return vamba::presets::read_preset_metadata(); };
    PresetDatabase database;
    database.load_from_directory (root());
    ASSERT_TRUE (stored().contains (path ("Gone/gone.orvelo")));

    // The listing of a rescan, without "Gone"; its write waits for the loop.
    ASSERT_TRUE (root().getChildFile ("Gone").deleteRecursively());
    // This listing lacks "Gone", and its write waits for the loop.
    database.apply_catalogue (vamba::presets::read_catalogue (root()));

    // Meanwhile another window makes a pack and tags it, on disk and in the file.
    write_preset (root().getChildFile ("New"), "new.orvelo", "New");
    auto document = stored();
    document[path ("New")] = { { "pack_user_tag", true } };
    document[path ("New/new.orvelo")] = { { "colour_tag", "red" } };
    // The file now holds entries for a pack made after the listing; the deferred write must merge
    // with them rather than overwrite them.
    ASSERT_TRUE (chowdsp::JSONUtils::toFile (document, vamba::presets::preset_metadata_file(), 4));

    // The loop is polled in 50 ms steps, up to 100 times, until the deferred write removes "Gone".
    for (int i = 0; i < 100 && stored().contains (path ("Gone")); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    const auto written = stored();
    EXPECT_FALSE (written.contains (path ("Gone")));
    EXPECT_FALSE (written.contains (path ("Gone/gone.orvelo")));
    ASSERT_TRUE (written.contains (path ("New")));
    EXPECT_EQ (written[path ("New")].value ("pack_user_tag", false), true);
    ASSERT_TRUE (written.contains (path ("New/new.orvelo")));
    EXPECT_EQ (written[path ("New/new.orvelo")].value ("colour_tag", ""), "red");
    // "Gone" is pruned because it no longer exists on disk. "New" keeps its tags although the
    // listing never saw it, and "Keep" stays.
    EXPECT_TRUE (written.contains (path ("Keep/keep.orvelo")));
}
} // namespace preset_database_test

namespace preset_database_test
{
/** A file written beside the preset file, then renamed over it: another file at the same path. */
void rename_new_file_over (const juce::File& file)
{
    // Renaming a freshly written sibling over the file keeps the path and the contents but puts a
    // different file there.
    const auto beside = file.getSiblingFile (".replacement");
    ASSERT_TRUE (beside.replaceWithText (file.loadFileAsString()));
    ASSERT_EQ (std::rename (beside.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
}

// Finds the record by comparing full path strings and returns nullptr when no preset has that
// path.
const PresetDatabase::PresetInfo* record_at (const PresetDatabase& database, const juce::File& file)
{
    for (const auto& pack : database.packs)
        for (const auto& preset : pack.presets)
            if (preset.path == file.getFullPathName().toStdString())
                return &preset;
    return nullptr;
}

// Pairs how a preset file is created with the file whose identity its record should hold.
struct ListedFileCase
{
    const char* label;
    /** Writes the file the record is read from; answers the path its record has. */
    juce::File (*write) (PresetDatabaseTest& test);
    /** The file whose identity the record holds: a link's target, since presets are read through links. */
    juce::File (*readFrom) (PresetDatabaseTest& test);
};

const ListedFileCase listedFileCases[] = {
    { "a pack's preset", [] (PresetDatabaseTest& t) { return t.write_preset (t.root().getChildFile ("A"), "one.orvelo", "one"); },
      [] (PresetDatabaseTest& t) { return t.root().getChildFile ("A/one.orvelo"); } },
    { "a link to a preset", [] (PresetDatabaseTest& t) {
          // The target goes in pack B with an explicit plugin and id. The link in A points at it,
          // so the record's path is the link but its identity is the target's.
          const auto target = t.write_preset (t.root().getChildFile ("B"), "target.orvelo", "target", "vamba", "ffffffffffffffffffffffffffffffff");
          const auto link = t.root().getChildFile ("A/linked.orvelo");
          // The A folder must exist before symlink can create the link in it.
          t.root().getChildFile ("A").createDirectory();
          // symlink returns 0 on success.
          EXPECT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
          return link; },
      [] (PresetDatabaseTest& t) { return t.root().getChildFile ("B/target.orvelo"); } },
    { "the INIT preset", [] (PresetDatabaseTest& t) { return t.write_preset (t.settings(), "INIT.orvelo", "INIT"); },
      [] (PresetDatabaseTest& t) { return t.settings().getChildFile ("INIT.orvelo"); } },
    { "an INIT file without a header", [] (PresetDatabaseTest& t) {
          // A headerless INIT file still gets a record, so it must carry an identity too.
          const auto file = t.settings().getChildFile ("INIT.orvelo");
          EXPECT_TRUE (file.replaceWithText ("not a preset"));
          return file; },
      [] (PresetDatabaseTest& t) { return t.settings().getChildFile ("INIT.orvelo"); } },
};

TEST_F (PresetDatabaseTest, EachRecordHoldsTheIdentityOfTheFileItsScanRead)
{
    for (const auto& c : listedFileCases)
    {
        const auto path = c.write (*this);
        const auto readFrom = c.readFrom (*this);
        // The identity is taken before the replacement, which makes it the identity of the file
        // the scan read.
        const auto listed = vamba::presets::identity_of (vamba::presets::to_std_path (readFrom));
        ASSERT_TRUE (listed.has_value()) << c.label;

        // Read, then another file put in its place before the records are built from what was read.
        auto snapshot = vamba::presets::read_catalogue (root());
        // The file is replaced after read_catalogue but before apply_catalogue, so the snapshot
        // and the disk now disagree.
        rename_new_file_over (readFrom);
        const auto now = vamba::presets::identity_of (vamba::presets::to_std_path (readFrom));
        // The rename must yield a new identity, or the check below could not tell the two files
        // apart.
        ASSERT_NE (now, listed) << c.label;

        PresetDatabase database;
        database.apply_catalogue (std::move (snapshot));
        const auto* record = record_at (database, path);
        ASSERT_NE (record, nullptr) << c.label;
        EXPECT_EQ (record->file_identity, listed) << c.label << ": the file the scan read, not the one there now";

        // The next scan reads the file there now.
        database.load_from_directory (root());
        record = record_at (database, path);
        ASSERT_NE (record, nullptr) << c.label << ", rescanned";
        // A rescan reads the replacement, and the record takes that file's identity.
        EXPECT_EQ (record->file_identity, now) << c.label << ", rescanned";
        // preset_file_identity, given the record's path, answers the same identity as the rescan.
        EXPECT_EQ (vamba::presets::preset_file_identity (path), now) << c.label << ": the pick and the trash tell the file the same way";

        // Folders A and B and the INIT file are removed, so the next case writes into an empty
        // layout.
        for (const auto* folder : { "A", "B" })
            root().getChildFile (folder).deleteRecursively();
        settings().getChildFile ("INIT.orvelo").deleteFile();
    }
}
} // namespace preset_database_test
