/*
 * Tests exporting a pack into a .zorvelo zip and importing such archives back into the preset
 * library, mostly through the browser flows `export_pack` and `import_packs`, and, for refusals,
 * through `import_pack_archive` directly. Each flow reads `browser.choice` as the chooser's
 * answer. The tests then inspect what the fixture recorded: panels and questions in `requests`,
 * opened choosers in `choosers`, and the counters `panels_hidden` and `rescans`.
 * `browser.confirm()` answers the latest question. A pack must be scanned (`rescan_now`) before
 * `browser.pack` can find it, so most tests begin with `make_drums`.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "presets/pack_archive.h"
#include "presets/pack_archive_reader.h"
#include "presets/pack_archive_writer.h"
#include "presets/pack_operations.h"
#include "tests/presets/pack_test_fixture.h"

namespace pack_archive_test
{
using vamba::test::RawZipEntry;
// Adds an outbox for exports, an incoming folder for hand-made archives, and helpers that drive
// the browser flows and read archives and the home folder back.
struct PackArchiveTest : vamba::test::PackTest
{
    void SetUp() override
    {
        PackTest::SetUp();
        // Archives left by an earlier test would otherwise be seen here, for example by `files_in
        // (outbox())` or by the snapshots of `everything()`.
        juce::File ("~/outbox").deleteRecursively();
        juce::File ("~/incoming").deleteRecursively();
    }

    // Creates the folder on every call, so callers can write into it without checking that it
    // exists first.
    static juce::File outbox()
    {
        const juce::File folder ("~/outbox");
        folder.createDirectory();
        return folder;
    }

    /** A pack "Drums" with two presets (named so that their order is not the files' order) and its
        image, scanned. */
    void make_drums (const juce::String& pack = "Drums")
    {
        write_preset (root().getChildFile (pack), "b-kick.orvelo", "Kick", "vamba", "11111111111111111111111111111111");
        write_preset (root().getChildFile (pack), "a-snare.orvelo", "Snare", "vamba", "22222222222222222222222222222222");
        write_image (thumbnails().getChildFile (pack + ".png"), "drums image");
        // The rescan is what lets `browser.pack (pack)` find the pack. `export_through_browser`
        // dereferences that pointer without a check.
        browser.rescan_now();
    }

    // Returns the entry names in the order the zip stores them, which is the order the export
    // wrote them.
    static std::vector<std::string> entries_of (const juce::File& archive)
    {
        juce::ZipFile zip (archive);
        std::vector<std::string> names;
        for (int i = 0; i < zip.getNumEntries(); ++i)
            names.push_back (zip.getEntry (i)->filename.toStdString());
        return names;
    }

    /** Every file and folder below the home folder with its bytes: what an import must leave as it
        was when it refuses an archive. */
    static std::map<std::string, std::string> everything()
    {
        std::map<std::string, std::string> tree;
        // Links are not followed, so a link out of the home folder adds no entries of its own. A
        // folder maps to "<folder>", so a folder that appears or disappears still makes the map
        // unequal.
        for (const auto& f : juce::File ("~").findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
            tree[f.getFullPathName().toStdString()] = f.isDirectory() ? "<folder>" : f.loadFileAsString().toStdString();
        return tree;
    }

    /** Exports the pack through the browser's flow into the outbox. */
    juce::File export_through_browser (const std::string& pack)
    {
        // The chooser answers with the outbox folder. The export is expected to name the archive
        // after the pack inside that folder, which is the path returned below.
        browser.choice = { outbox() };
        vamba::presets::export_pack (*browser.pack (pack), browser.services());
        return outbox().getChildFile (juce::String (pack) + ".zorvelo");
    }

    void import_through_browser (const juce::Array<juce::File>& archives)
    {
        // An empty array means the chooser was cancelled.
        browser.choice = archives;
        vamba::presets::import_packs (browser.services());
    }
};

// A preset file with the header fields name, plugin and preset_id, written with CRLF line ends. It
// is used for hand-built archives. A file without these fields is refused as "no preset" in the
// hostile table.
std::string archived_preset_text (const std::string& name)
{
    return "{\r\n    \"name\": \"" + name + "\",\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"0123456789abcdef0123456789abcdef\",\r\n    \"state\": {}\r\n}";
}

// Export.

TEST_F (PackArchiveTest, ExportShowsItsPanelChoosesAFolderAndWritesThePresetsInOrderThenTheImage)
{
    // Kick and Snare are ordered by preset name in the browser, the reverse of their file names,
    // so the entry order shows which order the export follows.
    make_drums();
    const auto archive = export_through_browser ("Drums");

    // The first request is the export panel. It has no text, no text input and no buttons. It is
    // hidden once when the export ends.
    ASSERT_GE (browser.requests.size(), 1u);
    EXPECT_EQ (browser.requests[0].title, "Export pack: Drums");
    EXPECT_EQ (browser.requests[0].text, "");
    EXPECT_FALSE (browser.requests[0].show_text_input);
    EXPECT_FALSE (browser.requests[0].show_cancel);
    EXPECT_FALSE (browser.requests[0].show_confirm);
    ASSERT_EQ (browser.choosers.size(), 1u);
    EXPECT_EQ (browser.choosers[0].title, "Export Pack...");
    EXPECT_EQ (browser.choosers[0].patterns, "*");
    EXPECT_TRUE ((browser.choosers[0].flags & juce::FileBrowserComponent::canSelectDirectories) != 0);
    EXPECT_EQ (browser.panels_hidden, 1);
    // The panel is the only request, so nothing failed. No rescan happens, because an export
    // leaves the library unchanged.
    EXPECT_EQ (browser.requests.size(), 1u); // no failure to report
    EXPECT_EQ (browser.rescans, 0);

    // The browser's order is by preset name: Kick (b-kick.orvelo) before Snare (a-snare.orvelo).
    EXPECT_EQ (entries_of (archive), (std::vector<std::string> { "b-kick.orvelo", "a-snare.orvelo", "Drums.png" }));
}

TEST_F (PackArchiveTest, ExportingTwiceReplacesTheFirstArchive)
{
    make_drums();
    const auto archive = export_through_browser ("Drums");
    // A third preset makes the second archive differ from the first: 3 presets plus the image give
    // 4 entries.
    write_preset (root().getChildFile ("Drums"), "c-hat.orvelo", "Hat");
    browser.rescan_now();
    export_through_browser ("Drums");
    // Writing over an existing archive asks first. Nothing is replaced until `confirm`.
    ASSERT_EQ (browser.requests.back().title, "are you sure you want to overwrite \"Drums.zorvelo\"?");
    browser.confirm();
    EXPECT_EQ (entries_of (archive).size(), 4u);
    // Only the archive remains in the outbox, so the replacement left no other file beside it.
    EXPECT_EQ (files_in (outbox()), std::vector<std::string> { "Drums.zorvelo" });
}

TEST_F (PackArchiveTest, AnArchiveWrittenOverAnExistingOneKeepsItsPermissionBits)
{
    make_drums();
    const auto archive = export_through_browser ("Drums");
    // Mode 0600 differs from the mode a newly created file would normally get, so the check below
    // shows the replacement kept the earlier file's bits.
    ASSERT_EQ (::chmod (archive.getFullPathName().toRawUTF8(), 0600), 0);
    write_preset (root().getChildFile ("Drums"), "c-hat.orvelo", "Hat");
    browser.rescan_now();

    export_through_browser ("Drums");
    browser.confirm();
    EXPECT_EQ (entries_of (archive).size(), 4u);
    struct stat info {};
    ASSERT_EQ (::stat (archive.getFullPathName().toRawUTF8(), &info), 0);
    // Only the permission bits are compared: the file-type bits in `st_mode` are masked off.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
    EXPECT_EQ (files_in (outbox()), std::vector<std::string> { "Drums.zorvelo" });
}

TEST_F (PackArchiveTest, CancellingTheExportChooserWritesNothingAndHidesThePanel)
{
    make_drums();
    // An empty choice is a cancelled chooser. The panel is still hidden, and the only request is
    // the panel itself.
    browser.choice = {};
    vamba::presets::export_pack (*browser.pack ("Drums"), browser.services());
    EXPECT_EQ (browser.panels_hidden, 1);
    EXPECT_EQ (browser.requests.size(), 1u);
    EXPECT_TRUE (files_in (outbox()).empty());
}

TEST_F (PackArchiveTest, APackWithoutPresetsExportsItsImageAlone)
{
    root().getChildFile ("Empty").createDirectory();
    // The image is plain text written with `write_text`, so the export copies the image file
    // without decoding it.
    write_text (thumbnails().getChildFile ("Empty.png"), "empty image");
    browser.rescan_now();
    EXPECT_EQ (entries_of (export_through_browser ("Empty")), std::vector<std::string> { "Empty.png" });
}

TEST_F (PackArchiveTest, AMissingImageIsLeftOutAndTheArchiveIsWhole)
{
    make_drums();
    thumbnails().getChildFile ("Drums.png").deleteFile();
    const auto archive = export_through_browser ("Drums");
    EXPECT_EQ (entries_of (archive), (std::vector<std::string> { "b-kick.orvelo", "a-snare.orvelo" }));
    // A missing image is not a failure: the only request is the export panel.
    EXPECT_EQ (browser.requests.size(), 1u);
}

TEST_F (PackArchiveTest, AFailedExportIsReportedInThePanelAndLeavesTheEarlierArchive)
{
    make_drums();
    const auto archive = export_through_browser ("Drums");
    const auto earlier = text_of (archive);
    // The pack was scanned with this preset, so the export goes looking for a file that is no
    // longer there.
    root().getChildFile ("Drums").getChildFile ("a-snare.orvelo").deleteFile(); // gone since the scan

    export_through_browser ("Drums");
    browser.confirm(); // replace the earlier archive
    // The panel, the overwrite question, the panel again for the writing, then the failure.
    ASSERT_EQ (browser.requests.size(), 5u);
    EXPECT_EQ (browser.requests.back().title, "Can't export pack: Drums");
    EXPECT_TRUE (browser.requests.back().text.contains ("a-snare.orvelo")) << browser.requests.back().text;
    EXPECT_EQ (browser.panels_hidden, 2);
    // A failed write leaves the earlier archive's bytes as they were, and no other file in the
    // outbox.
    EXPECT_EQ (text_of (archive), earlier);
    EXPECT_EQ (files_in (outbox()), std::vector<std::string> { "Drums.zorvelo" });
}

// Import.

TEST_F (PackArchiveTest, RoundTripExportDeleteImportBringsBackTheSamePresetsBytesAndImage)
{
    make_drums();
    // Bytes are captured before the export so the round trip can be compared byte for byte, not
    // just by name.
    const auto presetBytes = std::map<std::string, std::vector<uint8_t>> {
        { "a-snare.orvelo", bytes_of (root().getChildFile ("Drums/a-snare.orvelo")) },
        { "b-kick.orvelo", bytes_of (root().getChildFile ("Drums/b-kick.orvelo")) },
    };
    const auto imageBytes = bytes_of (thumbnails().getChildFile ("Drums.png"));
    const auto archive = export_through_browser ("Drums");

    // Deleting a pack asks first. After `confirm`, both its folder and its image are gone, so
    // everything found afterwards came from the import.
    vamba::presets::delete_pack (*browser.pack ("Drums"), browser.services());
    browser.confirm();
    ASSERT_FALSE (root().getChildFile ("Drums").exists());
    ASSERT_FALSE (thumbnails().getChildFile ("Drums.png").exists());

    import_through_browser ({ archive });
    EXPECT_EQ (files_in (root().getChildFile ("Drums")), (std::vector<std::string> { "a-snare.orvelo", "b-kick.orvelo" }));
    for (const auto& [name, bytes] : presetBytes)
        EXPECT_EQ (bytes_of (root().getChildFile ("Drums").getChildFile (name)), bytes) << name;
    EXPECT_EQ (bytes_of (thumbnails().getChildFile ("Drums.png")), imageBytes);

    const auto* pack = browser.pack ("Drums");
    ASSERT_NE (pack, nullptr);
    // An imported pack is listed as a user pack. Its presets are again ordered by name: Kick, then
    // Snare.
    EXPECT_TRUE (pack->user_pack);
    ASSERT_EQ (pack->presets.size(), 2u);
    EXPECT_EQ (pack->presets[0].name, "Kick");
    EXPECT_EQ (pack->presets[1].name, "Snare");
    // No `tmp_op` folder is left under the settings once the import is done.
    EXPECT_FALSE (settings().getChildFile ("tmp_op").exists());
}

TEST_F (PackArchiveTest, ImportOpensAChooserOfArchivesAndRescansOnceEvenWhenCancelled)
{
    // Even a cancelled import rescans once. Nothing is reported, because nothing was refused.
    import_through_browser ({});
    ASSERT_EQ (browser.choosers.size(), 1u);
    EXPECT_EQ (browser.choosers[0].title, "Select the packs to import (*.zorvelo files).");
    EXPECT_EQ (browser.choosers[0].patterns, "*.zorvelo");
    // The chooser starts at a default `juce::File`, and it allows several archives to be picked at
    // once.
    EXPECT_EQ (browser.choosers[0].start, juce::File());
    EXPECT_TRUE ((browser.choosers[0].flags & juce::FileBrowserComponent::canSelectMultipleItems) != 0);
    EXPECT_EQ (browser.rescans, 1);
    EXPECT_TRUE (browser.requests.empty());
}

TEST_F (PackArchiveTest, ImportingOverAnExistingPackReplacesAllOfItsPresets)
{
    make_drums();
    const auto archive = export_through_browser ("Drums");
    // After this the pack holds b-kick and old. The question must say 2 presets, which counts the
    // folder as it is now, not the archive's contents.
    root().getChildFile ("Drums/a-snare.orvelo").deleteFile();
    write_preset (root().getChildFile ("Drums"), "old.orvelo", "Old");
    browser.requests.clear();

    import_through_browser ({ archive });
    ASSERT_EQ (browser.requests.size(), 1u);
    EXPECT_EQ (browser.requests[0].title, "A pack named \"Drums\" already exists.");
    EXPECT_EQ (browser.requests[0].text, "Replace its 2 presets?");
    browser.confirm();
    // After confirming, the folder holds exactly the archive's presets: old.orvelo is removed, not
    // merged in.
    EXPECT_EQ (files_in (root().getChildFile ("Drums")), (std::vector<std::string> { "a-snare.orvelo", "b-kick.orvelo" }));
    EXPECT_EQ (browser.rescans, 1);
}

// One layout of an existing "Drums" folder, together with the replace question that layout must
// produce.
struct ReplaceCase
{
    const char* label;
    // A path ending in "/" is made as an empty folder, and any other path is made as a text file.
    std::vector<const char*> files; // made in the pack "Drums" besides its presets (a1 and a2), "" for none
    int presets;                    // of a1, a2 kept as presets
    const char* question;
};

const ReplaceCase replaceCases[] = {
    { "presets alone", {}, 2, "Replace its 2 presets?" },
    { "one preset", {}, 1, "Replace its 1 preset?" },
    { "a file beside them", { "notes.txt" }, 2, "Replace its 2 presets and 1 other file?" },
    // A preset in a subfolder is not one of the pack's presets; the folders themselves are no files.
    { "files in subfolders", { "readme.txt", "Samples/kick.wav", "Samples/Deep/Old.orvelo", "Empty/" }, 1, "Replace its 1 preset and 3 other files?" },
};

TEST_F (PackArchiveTest, TheReplaceQuestionCountsEveryFileThePackFolderHolds)
{
    make_drums();
    const auto archive = export_through_browser ("Drums");
    // Each case rebuilds the pack folder from nothing and clears the requests, so its question is
    // `requests[0]`.
    for (const auto& c : replaceCases)
    {
        const auto pack = root().getChildFile ("Drums");
        pack.deleteRecursively();
        // These names serve both as file names and as preset names.
        const char* presets[] = { "a1.orvelo", "a2.orvelo" };
        for (int i = 0; i < c.presets; ++i)
            write_preset (pack, presets[i], presets[i], "vamba", "33333333333333333333333333333333");
        for (const juce::String path : c.files)
        {
            if (path.endsWith ("/"))
                ASSERT_TRUE (pack.getChildFile (path).createDirectory()) << c.label;
            else
                ASSERT_TRUE (write_text (pack.getChildFile (path), "kept by the person").existsAsFile()) << c.label;
        }
        browser.requests.clear();

        import_through_browser ({ archive });
        ASSERT_EQ (browser.requests.size(), 1u) << c.label;
        EXPECT_EQ (browser.requests[0].text, c.question) << c.label;
        browser.confirm();
        // After the replace, every extra file and subfolder of the case is gone, and only the
        // archive's two presets remain.
        EXPECT_EQ (files_in (pack), (std::vector<std::string> { "a-snare.orvelo", "b-kick.orvelo" })) << c.label;
    }
}

TEST_F (PackArchiveTest, TheReplaceQuestionCountsALinkAsOneFileAndAFileInThePacksPlaceAsOne)
{
    make_drums();
    const auto archive = export_through_browser ("Drums");
    const auto pack = root().getChildFile ("Drums");

    // Outside the library: replacing the pack removes the link, never what it points at.
    const juce::File elsewhere ("~/elsewhere");
    elsewhere.deleteRecursively(); // the test home is shared by every test of the process
    for (const auto* name : { "x.wav", "y.wav", "z.wav" })
        write_text (elsewhere.getChildFile (name), "not in the pack");
    // The link points at a folder of 3 files outside the library. It still counts as 1 other file,
    // which shows the count does not follow links.
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), pack.getChildFile ("Linked").getFullPathName().toRawUTF8()), 0);
    browser.requests.clear();
    import_through_browser ({ archive });
    ASSERT_EQ (browser.requests.size(), 1u);
    EXPECT_EQ (browser.requests[0].text, "Replace its 2 presets and 1 other file?");
    browser.confirm();
    // The target's files survive the replace, so removing the pack removed the link itself.
    EXPECT_EQ (files_in (elsewhere), (std::vector<std::string> { "x.wav", "y.wav", "z.wav" }));

    pack.deleteRecursively();
    // A plain file now sits where the pack's folder would go. It counts as 0 presets and 1 other
    // file. This part of the test stops at the question and does not confirm.
    write_text (pack, "a file where the pack's folder goes");
    browser.requests.clear();
    import_through_browser ({ archive });
    ASSERT_EQ (browser.requests.size(), 1u);
    EXPECT_EQ (browser.requests[0].text, "Replace its 0 presets and 1 other file?");
}

TEST_F (PackArchiveTest, AnArchiveRenamedImportsUnderItsNewNameWithoutTheOtherPacksImage)
{
    make_drums();
    const auto archive = export_through_browser ("Drums");
    const auto beats = outbox().getChildFile ("Beats.zorvelo");
    ASSERT_TRUE (archive.copyFileTo (beats));
    root().getChildFile ("Drums").deleteRecursively();
    // Removing every image first means any image present afterwards came from this import.
    thumbnails().deleteRecursively();

    // The pack takes its name from the archive's file name, "Beats". The archived Drums.png does
    // not match that name, so no image is installed and no Drums folder appears.
    import_through_browser ({ beats });
    EXPECT_EQ (files_in (root().getChildFile ("Beats")), (std::vector<std::string> { "a-snare.orvelo", "b-kick.orvelo" }));
    EXPECT_FALSE (thumbnails().getChildFile ("Drums.png").exists());
    EXPECT_FALSE (root().getChildFile ("Drums").exists());
}

TEST_F (PackArchiveTest, OnlyTheFirstImageNamedAfterThePackAndOnlyTopLevelPresetsAreTaken)
{
    // Mode 040755 marks `Sub/` as a folder entry. The two images named after the pack come in the
    // order Drums.jpeg, then Drums.png. drums.png differs only in case.
    const auto archive = write_text (outbox().getChildFile ("Drums.zorvelo"),
                                     vamba::test::make_zip ({
                                         { "Kick.orvelo", archived_preset_text ("Kick") },
                                         { "Sub/Deep.orvelo", archived_preset_text ("Deep") },
                                         { "Sub/", "", 040755 },
                                         { "Drums.jpeg", vamba::test::labelled_png ("first") },
                                         { "Drums.png", vamba::test::labelled_png ("second") },
                                         { "readme.txt", "hello" },
                                         { "drums.png", "other case" },
                                     }));
    import_through_browser ({ archive });
    // Only the top-level preset is installed: Sub/Deep.orvelo and readme.txt are left out. A
    // preset at the top level is what lets this archive pass where the "presets inside one folder"
    // case below is refused.
    EXPECT_EQ (files_in (root().getChildFile ("Drums")), std::vector<std::string> { "Kick.orvelo" });
    // The first matching image wins and keeps its own extension. The lower-case drums.png is not
    // taken, and nothing is reported about the entries left out.
    EXPECT_EQ (files_in (thumbnails()), (std::vector<std::string> { "Drums.jpeg" }));
    EXPECT_EQ (vamba::test::label_of (thumbnails().getChildFile ("Drums.jpeg")), "first");
    EXPECT_TRUE (browser.requests.empty());
}

TEST_F (PackArchiveTest, ThreeArchivesAreImportedInTheChoosersOrderWithOneRescan)
{
    juce::Array<juce::File> archives;
    // Each archive holds one preset named after the archive, and each becomes its own pack.
    for (const auto* name : { "One", "Two", "Three" })
        archives.add (write_text (outbox().getChildFile (juce::String (name) + ".zorvelo"), vamba::test::make_zip ({ { "Kit.orvelo", archived_preset_text (name) } })));
    import_through_browser (archives);
    // Three imports share a single rescan, made after all of them.
    EXPECT_EQ (browser.rescans, 1);
    for (const auto* name : { "One", "Two", "Three" })
    {
        ASSERT_NE (browser.pack (name), nullptr) << name;
        EXPECT_TRUE (browser.pack (name)->user_pack);
    }
}

TEST_F (PackArchiveTest, RefusedArchivesAreNamedInOneNoticeAndTheOthersAreImported)
{
    const auto good = write_text (outbox().getChildFile ("Good.zorvelo"), vamba::test::make_zip ({ { "Kit.orvelo", archived_preset_text ("Kit") } }));
    const auto bad = write_text (outbox().getChildFile ("Bad.zorvelo"), "not a zip");
    const auto worse = write_text (outbox().getChildFile ("Factory.zorvelo"), vamba::test::make_zip ({ { "Kit.orvelo", archived_preset_text ("Kit") } }));
    // The refused archives sit on both sides of the good one. A refusal does not stop the archives
    // after it.
    import_through_browser ({ bad, good, worse });
    EXPECT_NE (browser.pack ("Good"), nullptr);
    ASSERT_EQ (browser.requests.size(), 1u);
    EXPECT_EQ (browser.requests[0].title, "Can't import 2 packs");
    // The notice lists one line per refused archive, as "file name: reason", in the order the
    // archives were chosen.
    EXPECT_EQ (browser.requests[0].text, "Bad.zorvelo: it is not a pack archive, or it is damaged\nFactory.zorvelo: \"Factory\" is reserved");
}

// Hostile archives: each refused, with a message, and nothing below the home folder changes.

struct HostileArchive
{
    const char* label;
    const char* fileName;
    // A function, so each archive is built only when the loop reaches it. This matters most for
    // the 10,000-entry zip.
    std::function<std::string()> bytes;
    const char* message;
};

std::string good_pack_zip()
{
    return vamba::test::make_zip ({ { "Kick.orvelo", archived_preset_text ("Kick") }, { "Drums.png", vamba::test::labelled_png ("image") } });
}

std::string many_entries_zip()
{
    std::vector<RawZipEntry> entries;
    for (int i = 0; i < 10000; ++i)
        entries.push_back ({ "p" + std::to_string (i) + ".orvelo", archived_preset_text ("P") });
    return vamba::test::make_zip (entries);
}

// Keeps the first half of a valid zip. A zip's central directory sits at its end, so that
// directory is cut off.
std::string truncated_zip()
{
    const auto whole = good_pack_zip();
    return whole.substr (0, whole.size() / 2);
}

// The pack name is the file name without ".zorvelo". So "..zorvelo" yields ".", "...zorvelo"
// yields "..", and ".zorvelo" yields an empty name. Modes 0120777, 040755 and 010644 are the POSIX
// type bits for a link, a folder and a FIFO.
const HostileArchive hostile_archives[] = {
    { "dot name", "..zorvelo", good_pack_zip, "\".\" can't name a pack folder" },
    { "dot-dot name", "...zorvelo", good_pack_zip, "\"..\" can't name a pack folder" },
    { "no name", ".zorvelo", good_pack_zip, "a pack needs a name" },
    { "factory name", "Factory.zorvelo", good_pack_zip, "\"Factory\" is reserved" },
    { "default image name", "_DEFAULT.zorvelo", good_pack_zip, "\"_DEFAULT\" is reserved" },
    { "voice presets name", "Voice Presets.zorvelo", good_pack_zip, "\"Voice Presets\" is reserved" },
    { "parent entry", "Drums.zorvelo", [] { return vamba::test::make_zip ({ { "Kick.orvelo", archived_preset_text ("Kick") }, { "../x.orvelo", archived_preset_text ("X") } }); },
      "it holds an entry outside its top level: ../x.orvelo" },
    { "backslash parent entry", "Drums.zorvelo", [] { return vamba::test::make_zip ({ { "Kick.orvelo", archived_preset_text ("Kick") }, { "..\\x.orvelo", archived_preset_text ("X") } }); },
      "it holds an entry outside its top level: ..\\x.orvelo" },
    { "absolute entry", "Drums.zorvelo", [] { return vamba::test::make_zip ({ { "Kick.orvelo", archived_preset_text ("Kick") }, { "/abs.orvelo", archived_preset_text ("X") } }); },
      "it holds an entry outside its top level: /abs.orvelo" },
    { "link named like the image", "Drums.zorvelo",
      [] { return vamba::test::make_zip ({ { "Kick.orvelo", archived_preset_text ("Kick") }, { "Drums.png", "../../../../.bashrc", 0120777 } }); }, "it holds a link: Drums.png" },
    { "folder only", "Drums.zorvelo", [] { return vamba::test::make_zip ({ { "Kick.orvelo/", "", 040755 } }); }, "it holds no preset" },
    { "10,000 entries", "Drums.zorvelo", many_entries_zip, "it holds more than 4096 entries" },
    { "entry that claims 1 GB", "Drums.zorvelo",
      [] { return vamba::test::make_zip ({ { "Kick.orvelo", vamba::test::deflated_zeros (1024), 0100644, true, 1 << 30 } }); }, "Kick.orvelo is larger than 4194304 bytes" },
    { "entry that hides 1 GB", "Drums.zorvelo",
      [] { return vamba::test::make_zip ({ { "Kick.orvelo", vamba::test::deflated_zeros (1024), 0100644, true, 1000 } }); },
      "Kick.orvelo unpacks to more than 4194304 bytes" },
    { "image over the limit", "Drums.zorvelo",
      [] { return vamba::test::make_zip ({ { "Kick.orvelo", archived_preset_text ("Kick") }, { "Drums.png", vamba::test::deflated_zeros (10), 0100644, true, 1000 } }); },
      "Drums.png unpacks to more than 10000000 bytes" },
    { "entry shorter than it claims", "Drums.zorvelo", [] { return vamba::test::make_zip ({ { "Kick.orvelo", archived_preset_text ("Kick"), 0100644, false, 4000 } }); },
      "Kick.orvelo is damaged" },
    { "no preset header", "Drums.zorvelo", [] { return vamba::test::make_zip ({ { "Kick.orvelo", "{ \"state\": {} }" } }); }, "it holds no preset" },
    { "presets inside one folder", "Drums.zorvelo",
      [] { return vamba::test::make_zip ({ { "Big/Kick.orvelo", archived_preset_text ("Kick") }, { "Big/Snare.orvelo", archived_preset_text ("Snare") } }); },
      "its presets are inside the folder Big/: a pack archive holds them at its top level" },
    { "presets inside one folder with its folder entry and the image at the top", "Drums.zorvelo",
      []
      {
          // Neither an image at the top level nor an explicit folder entry changes the verdict:
          // the presets are still all inside Big/.
          return vamba::test::make_zip ({ { "Drums.png", vamba::test::labelled_png ("image") }, { "Big/", "", 040755 }, { "Big/Kick.orvelo", archived_preset_text ("Kick") } });
      },
      "its presets are inside the folder Big/: a pack archive holds them at its top level" },
    { "presets deeper inside one folder, written with backslashes", "Drums.zorvelo",
      [] { return vamba::test::make_zip ({ { "My Kit\\Sub\\Kick.orvelo", archived_preset_text ("Kick") } }); },
      "its presets are inside the folder My Kit/: a pack archive holds them at its top level" },
    { "presets inside two folders", "Drums.zorvelo",
      [] { return vamba::test::make_zip ({ { "A/Kick.orvelo", archived_preset_text ("Kick") }, { "B/Snare.orvelo", archived_preset_text ("Snare") } }); },
      "it holds no preset" },
    { "not a zip at all", "Drums.zorvelo", [] { return std::string ("This is a text file, not an archive.\n"); }, "it is not a pack archive, or it is damaged" },
    { "truncated zip", "Drums.zorvelo", truncated_zip, "it is not a pack archive, or it is damaged" },
    { "empty file", "Drums.zorvelo", [] { return std::string(); }, "it is not a pack archive, or it is damaged" },
};

TEST_F (PackArchiveTest, HostileArchivesAreRefusedWithAMessageAndChangeNothing)
{
    // Packs an archive could hit: one of the archive's name, the factory pack and voice presets.
    make_drums();
    // These packs and the default image exist on disk, so an archive using a reserved name would
    // land on real files if it were accepted.
    write_preset (root().getChildFile ("Factory"), "Kit.orvelo", "Kit");
    write_preset (root().getChildFile ("Voice Presets").getChildFile ("Kick"), "init.vambavoicepreset", "init");
    write_text (thumbnails().getChildFile ("_DEFAULT.png"), "default image");
    browser.rescan_now();

    for (const auto& hostile : hostile_archives)
    {
        // The archive lies under the home folder, so it is part of the `before` snapshot. A
        // refusal must not remove or change it either.
        const auto archive = write_text (juce::File ("~/incoming").getChildFile (hostile.fileName), hostile.bytes());
        const auto before = everything();
        // The import is called directly rather than through the browser, so the result's own
        // message can be compared.
        const auto result = vamba::presets::import_pack_archive (archive);
        EXPECT_TRUE (result.failed()) << hostile.label;
        EXPECT_EQ (result.getErrorMessage(), hostile.message) << hostile.label;
        EXPECT_TRUE (everything() == before) << hostile.label;
        // Only one hostile archive is left in incoming at a time.
        archive.deleteFile();
    }
}

TEST_F (PackArchiveTest, AHostileArchiveIsReportedInThePanelAndTheExistingPackStays)
{
    make_drums();
    const auto archive = write_text (outbox().getChildFile ("Drums.zorvelo"), vamba::test::make_zip ({ { "../x.orvelo", archived_preset_text ("X") } }));
    import_through_browser ({ archive });
    ASSERT_EQ (browser.requests.size(), 1u);
    // With a single refused archive the title is "Can't import pack", with no count. The existing
    // pack keeps both of its presets.
    EXPECT_EQ (browser.requests[0].title, "Can't import pack");
    EXPECT_EQ (browser.requests[0].text, "Drums.zorvelo: it holds an entry outside its top level: ../x.orvelo");
    ASSERT_NE (browser.pack ("Drums"), nullptr);
    EXPECT_EQ (browser.pack ("Drums")->presets.size(), 2u);
}

TEST_F (PackArchiveTest, AnArchiveThatIsNotARegularFileIsNotRead)
{
    const auto fifo = juce::File ("~/incoming/Drums.zorvelo");
    fifo.getParentDirectory().createDirectory();
    // Nothing writes to this FIFO, so a blocking open or read of it would not return. The test
    // finishes only if the import refuses the FIFO before reading it.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    const auto result = vamba::presets::import_pack_archive (fifo);
    EXPECT_TRUE (result.failed());
    EXPECT_FALSE (root().getChildFile ("Drums").exists());
}
} // namespace pack_archive_test
