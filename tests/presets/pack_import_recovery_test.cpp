/*
 * Tests that a preset pack import can be killed or interrupted at any of its renames and the
 * program still ends up with whole packs. Forked children run an import through a replacement for
 * rename that sends SIGKILL at a chosen call. The parent then runs the start (initializePresets)
 * and checks what is left. The start must remove only folders and temporary files the import made,
 * follow no symbolic link, and put a set-aside pack back with its colour tags. Most tests loop
 * over a table of cases and call SetUp() for each one. The globals rename_calls, kill_call and
 * kill_after steer the rename replacements, so each import begins by setting rename_calls to zero.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json_utils.h"
#include "platform/folders.h"
#include "presets/import_folders.h"
#include "presets/pack_archive_reader.h"
#include "presets/pack_archive.h"
#include "presets/preset_metadata.h"
#include "presets/preset_startup.h"
#include "tests/presets/held_metadata_lock.h"
#include "tests/presets/pack_test_browser.h"
#include "tests/presets/pack_test_zip.h"
#include "tests/presets/preset_state_fixture.h"
#include "tests/support/system_call_stand_ins.h"

namespace pack_import_recovery_test
{
std::string preset_text (const std::string& name)
{
    // The text is a preset file with CRLF line breaks in which only the name varies; after a scan,
    // the tests tell presets apart by that name.
    return "{\r\n    \"name\": \"" + name + "\",\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"0123456789abcdef0123456789abcdef\",\r\n    \"state\": {}\r\n}";
}

/** The rename calls of an import, counted: the one numbered `kill_call` ends the process with
    SIGKILL, before it renames or right after. */
int rename_calls = 0, kill_call = 0;
// When false, the numbered rename never takes place; when true, it completes and only then does
// the process die. The two settings leave different states on disk for the same call number.
bool kill_after = false;

int killing_rename (const char* from, const char* to)
{
    // The counter is only ever raised here, never reset. A forked child therefore sets it to zero
    // itself, and the child's count stays in the child's copy of memory after fork.
    ++rename_calls;
    if (rename_calls == kill_call && ! kill_after)
        ::kill (::getpid(), SIGKILL);
    // The real result and errno are passed through unchanged, so the import sees an ordinary
    // rename on every call the kill does not end.
    const auto result = vamba::test::real_rename (from, to);
    if (rename_calls == kill_call && kill_after)
        ::kill (::getpid(), SIGKILL);
    return result;
}

/** The third rename of an import, the new pack's move into its place, finds that a pack of the
    name has been made there meanwhile. */
int taken_meanwhile_rename (const char* from, const char* to)
{
    // Counting starts at one, so only the third call is diverted and every other call is a real
    // rename.
    if (++rename_calls == 3)
    {
        // A preset is written into the destination so it holds a pack. The real rename is then
        // skipped and the call fails with ENOTEMPTY, as a rename onto a non-empty directory does.
        vamba::test::PresetFolders::write_preset (juce::File (juce::String::fromUTF8 (to)), "meanwhile.orvelo", "Meanwhile");
        errno = ENOTEMPTY;
        return -1;
    }
    return vamba::test::real_rename (from, to);
}

/** A rename across the settings folder and the preset root refused as between two file systems;
    the import is asked to stop when that happens. */
std::atomic<bool> stop_at_refusal { false };
// Lets a test check that an import actually went down the cross-file-system path rather than doing
// plain renames.
bool refused_across = false;

// Each rfind (prefix, 0) == 0 is a starts-with test. A call is refused when exactly one of the two
// paths lies under the settings folder and either path lies under the preset root. For example, a
// move from settings/.../tmp_op/... into presets/Vamba/... fails with EXDEV, while a move within
// either tree goes through.
int refusing_rename (const char* from, const char* to)
{
    const auto settings = vamba::folders::settings_folder().getFullPathName().toStdString();
    const auto root = vamba::folders::preset_root().getFullPathName().toStdString();
    const std::string a { from }, b { to };
    if ((a.rfind (settings, 0) == 0) != (b.rfind (settings, 0) == 0) && (a.rfind (root, 0) == 0 || b.rfind (root, 0) == 0))
    {
        refused_across = true;
        // An import given &stop_at_refusal as its stop flag sees it set at the first refusal, so
        // it stops as it turns to copying instead of renaming.
        stop_at_refusal = true;
        errno = EXDEV;
        return -1;
    }
    return vamba::test::real_rename (from, to);
}

struct PackImportRecovery : vamba::test::PresetStateTest
{
    // A database filled by initializePresets in the tests that run a start; each loop case refills
    // it.
    vamba::presets::PresetDatabase database;

    juce::File drums() { return root().getChildFile ("Drums"); }
    juce::File keep() { return root().getChildFile ("Keep"); }
    // The scratch place of the import under the settings folder; several cases make it a link or a
    // file instead of a folder.
    juce::File tmp_op() { return settings().getChildFile ("tmp_op"); }

    juce::File write_archive()
    {
        // The archive's file name gives the pack name: importing Drums.zorvelo targets the pack
        // "Drums" in the preset root.
        const auto archive = juce::File ("~/incoming/Drums.zorvelo");
        archive.getParentDirectory().createDirectory();
        // The archive holds a single preset, new.orvelo named "New", so after an import the Drums
        // folder lists exactly "new.orvelo".
        const auto bytes = vamba::test::make_zip ({ { "new.orvelo", preset_text ("New") } });
        archive.replaceWithData (bytes.data(), bytes.size());
        return archive;
    }

    /** Names directly in a folder, sorted. */
    static std::vector<std::string> names_in (const juce::File& folder)
    {
        std::vector<std::string> names;
        // Listing is one level deep and does not follow links, so a link shows up as one entry
        // under its own name.
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            names.push_back (f.getFileName().toStdString());
        // Sorting lets results be compared with a fixed vector whatever order the file system
        // returns.
        std::sort (names.begin(), names.end());
        return names;
    }

    // Maps each file's path relative to the folder to its bytes, recursively. Comparing two of
    // these maps before and after an import proves a pack is unchanged byte for byte.
    static std::map<std::string, std::vector<uint8_t>> files_of (const juce::File& folder)
    {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            files[f.getRelativePathFrom (folder).toStdString()] = bytes_of (f);
        return files;
    }

    static juce::File write_aged (const juce::File& file, juce::RelativeTime age)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("half-written");
        // Back-dating lets a start tell stale leftovers from fresh ones by age: in the kill test,
        // hour-old writes must go while a two-second-old one stays.
        file.setLastModificationTime (juce::Time::getCurrentTime() - age);
        return file;
    }

    static int import_folders_in (const juce::File& folder, std::string_view prefix)
    {
        // Counts by name only, without looking for the marker. A person's folder named like the
        // import's counts too, which is why some planted cases expect 1.
        int count = 0;
        for (const auto& name : names_in (folder))
            count += vamba::presets::is_import_folder_name (name, prefix) ? 1 : 0;
        return count;
    }
};

struct KillPoint
{
    const char* label;
    // The number of the rename call at which the child is killed, counted from one.
    int call;
    bool after;
    const char* pack_after_start; // the preset file the pack holds once the next start has run
    /** The preset file of the pack set aside when the new one had already taken its name: it comes
        back beside it, under the free name "Drums(2)". */
    const char* set_aside_after_start;
};

// The import's renames: 1 the new pack beside its place, 2 the old pack aside, 3 the new pack in.
const KillPoint kill_points[] = {
    { "killed with the archive extracted", 1, false, "old.orvelo", nullptr },
    { "killed with the old pack moved aside", 3, false, "old.orvelo", nullptr },
    { "killed with the new pack in place", 3, true, "new.orvelo", "old.orvelo" },
};

TEST_F (PackImportRecovery, AnImportKilledHalfWayLeavesNothingAfterTheNextStartAndThePackWhole)
{
    for (const auto& point : kill_points)
    {
        // The fixture's SetUp runs again for every case so each kill point starts from the same
        // folders, not from the previous case's results.
        SetUp();
        write_preset (drums(), "old.orvelo", "Old");
        const auto archive = write_archive();

        // Not the program's own leftovers, though named alike: they stay.
        const std::vector<juce::File> theirs = {
            write_aged (tmp_op().getChildFile ("import_notes.txt"), juce::RelativeTime::hours (2)),
            write_aged (tmp_op().getChildFile ("import_1234567/keep.txt"), juce::RelativeTime::hours (2)),
            write_aged (root().getChildFile ("vamba_import_abcdef/keep.orvelo"), juce::RelativeTime::hours (2)),
            write_aged (keep().getChildFile (".vamba_write_0123456789abcdef.tmpx"), juce::RelativeTime::hours (2)),
            write_aged (keep().getChildFile (".vamba_write_0123456789ABCDEF.tmp"), juce::RelativeTime::hours (2)),
            write_aged (settings().getChildFile ("notes.tmp"), juce::RelativeTime::hours (2)),
            // A person's files named like a temporary file, without the program's prefix.
            write_aged (keep().getChildFile (".0123456789abcdef.tmp"), juce::RelativeTime::hours (2)),
            write_aged (settings().getChildFile (".0123456789abcdef.tmp"), juce::RelativeTime::hours (2)),
            // A write of another running instance, seconds old.
            write_aged (settings().getChildFile (".vamba_write_00000000000000aa.tmp"), juce::RelativeTime::seconds (2)),
        };
        // What the atomic writer left when killed.
        const std::vector<juce::File> killedWrites = {
            write_aged (settings().getChildFile ("custom_tags/.vamba_write_0123456789abcdef.tmp"), juce::RelativeTime::hours (1)),
            write_aged (settings().getChildFile (".vamba_write_fedcba9876543210.tmp"), juce::RelativeTime::hours (1)),
            write_aged (keep().getChildFile (".vamba_write_fedcba9876543210.tmp"), juce::RelativeTime::hours (1)),
        };

        // SIGKILL skips all cleanup, so the child leaves its folders exactly as a real kill would.
        // _exit (0) is reached only if the import finishes without hitting kill_call, and the
        // parent's assert then fails.
        const auto child = ::fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            // The rename replacement is installed only in the child; the parent's later start uses
            // the real rename.
            const vamba::test::ScopedRenameStandIn killing { killing_rename };
            rename_calls = 0;
            kill_call = point.call;
            kill_after = point.after;
            vamba::presets::import_pack_archive (archive);
            ::_exit (0);
        }
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << point.label;
        // One scratch folder and one staging folder existing at every kill point shows the kill
        // fell mid-import, before either was removed.
        ASSERT_EQ (import_folders_in (tmp_op(), vamba::presets::import_scratch_prefix), 1) << point.label;
        ASSERT_EQ (import_folders_in (root(), vamba::presets::import_staging_prefix), 1) << point.label;

        // An import running meanwhile in another instance keeps its folder.
        vamba::presets::ImportFolder live;
        // Made just before the start, this folder is young and holds its marker, so the start must
        // tell it from the killed child's folder and leave it.
        ASSERT_TRUE (live.make (tmp_op(), vamba::presets::import_scratch_prefix).wasOk());

        vamba::test::CapturedLog log;
        // This start is what removes the killed import's folders and stale writes and puts back
        // any pack it set aside.
        vamba::presets::initializePresets (database, state());

        EXPECT_EQ (import_folders_in (tmp_op(), vamba::presets::import_scratch_prefix), 1) << point.label; // the live one
        EXPECT_TRUE (live.folder.isDirectory()) << point.label;
        EXPECT_EQ (import_folders_in (root(), vamba::presets::import_staging_prefix), 0) << point.label;
        for (const auto& file : killedWrites)
            EXPECT_FALSE (file.exists()) << point.label << ": " << file.getFullPathName();
        for (const auto& file : theirs)
            EXPECT_TRUE (file.existsAsFile()) << point.label << ": " << file.getFullPathName();
        EXPECT_TRUE (log.contains ("Removed leftover of an interrupted import: ")) << point.label;

        // The pack is whole: the old one, or the new one once it was in place.
        EXPECT_EQ (names_in (drums()), std::vector<std::string> { point.pack_after_start }) << point.label;
        const auto scanned = std::find_if (database.packs.begin(), database.packs.end(), [] (const auto& p) { return p.name == "Drums"; });
        ASSERT_NE (scanned, database.packs.end()) << point.label;
        ASSERT_EQ (scanned->presets.size(), 1u) << point.label;
        // The expected preset name follows from the file name, since old.orvelo was written as
        // "Old" and the archive's new.orvelo as "New".
        EXPECT_EQ (scanned->presets[0].name, point.pack_after_start == std::string ("old.orvelo") ? "Old" : "New") << point.label;
        // Only the last kill point leaves both packs on disk: the new one already holds "Drums",
        // so the old one returns under the next free name.
        if (point.set_aside_after_start != nullptr)
        {
            EXPECT_EQ (names_in (root().getChildFile ("Drums(2)")), std::vector<std::string> { point.set_aside_after_start }) << point.label;
        }
        else
        {
            EXPECT_FALSE (root().getChildFile ("Drums(2)").exists()) << point.label;
        }
    }
}

// What a start finds in folders named like the import's: only a folder holding the import's
// marker is the program's, and nothing is reached through a link.

/** A folder of the import as the program makes it (with its marker), left behind as by a kill. */
juce::File left_by_import (const juce::File& parent, std::string_view prefix)
{
    vamba::presets::ImportFolder folder;
    // On failure an empty File is returned, and callers then write under that empty path.
    if (folder.make (parent, prefix).failed())
        return {};
    // Keeping the folder lets it outlive this ImportFolder object, so it looks like what a killed
    // import left behind.
    folder.keep = true;
    return folder.folder;
}

juce::File staging_with_set_aside (const juce::File& root)
{
    // Lays out a staging folder the way the tests expect an import killed with the old pack set
    // aside: "replaced/Drums" holds the old pack and "pack" the new extracted one.
    const auto staging = left_by_import (root, vamba::presets::import_staging_prefix);
    vamba::test::PresetFolders::write_preset (staging.getChildFile ("replaced/Drums"), "old.orvelo", "Old");
    vamba::test::PresetFolders::write_preset (staging.getChildFile ("pack"), "new.orvelo", "New");
    return staging;
}

// A folder in the home directory, outside the application's data root, used as a link target that
// no start may touch.
juce::File outside() { return juce::File ("~/outside"); }

void link (const juce::File& place, const juce::File& target)
{
    place.getParentDirectory().createDirectory();
    // An ASSERT here only returns from this function, so the calling case continues even if the
    // link could not be made.
    ASSERT_TRUE (target.createSymbolicLink (place, true)) << place.getFullPathName();
}

struct Planted
{
    const char* label;
    // Builds the case's files after SetUp and after outside() has been cleared.
    void (*plant) ();
    /** Files there after the start: below the data root ("presets/Vamba/...") or the home ("~/..."). */
    std::vector<const char*> there;
    std::vector<const char*> not_there;
    // Counted with import_folders_in, so it includes folders that only carry the import's name and
    // no marker.
    int import_folders_after; // named like the import's: staging ones in the preset root, scratch ones in "tmp_op"
    const char* log_line;
    const char* listed_pack; // a pack the scan after the start lists, or null
};

const Planted planted[] = {
    { "a pack set aside whose name was taken since",
      []
      {
          // The import was killed after setting the old pack aside, and a pack named "Drums" was
          // made since. The start must keep "other" in place, return "old" as Drums(2) and drop
          // the new pack held in staging.
          staging_with_set_aside (vamba::folders::preset_root());
          vamba::test::PresetFolders::write_preset (vamba::folders::preset_root().getChildFile ("Drums"), "other.orvelo", "Other");
      },
      { "presets/Vamba/Drums/other.orvelo", "presets/Vamba/Drums(2)/old.orvelo" },
      { "presets/Vamba/Drums/old.orvelo", "presets/Vamba/Drums(2)/new.orvelo" },
      0,
      "Put back pack Drums set aside by an import as ",
      "Drums(2)" },
    { "a pack set aside whose place is free",
      [] { staging_with_set_aside (vamba::folders::preset_root()); },
      { "presets/Vamba/Drums/old.orvelo" },
      { "presets/Vamba/Drums(2)", "presets/Vamba/Drums/new.orvelo" },
      0,
      "Put back pack ",
      "Drums" },
    { "a person's own folder named like a staging folder",
      []
      {
          // The name matches a staging folder but there is no marker, so nothing inside it may be
          // put back or removed.
          const auto mine = vamba::folders::preset_root().getChildFile (".vamba_import_user01");
          vamba::test::PresetFolders::write_preset (mine.getChildFile ("replaced/Drums"), "mine.orvelo", "Mine");
          mine.getChildFile ("notes.txt").replaceWithText ("mine");
      },
      { "presets/Vamba/.vamba_import_user01/replaced/Drums/mine.orvelo", "presets/Vamba/.vamba_import_user01/notes.txt" },
      { "presets/Vamba/Drums" },
      1,
      "Left alone, not made by an import: ",
      nullptr },
    { "a scratch folder without the marker",
      [] { vamba::folders::settings_folder().getChildFile ("tmp_op/import_abc123/keep.txt").create(); },
      { "settings/Vamba/tmp_op/import_abc123/keep.txt" },
      {},
      1,
      "Left alone, not made by an import: ",
      nullptr },
    { "a scratch folder as the import made it",
      []
      {
          // This one does have the marker and lies in a real tmp_op, so the start removes it; the
          // count afterwards is 0.
          const auto scratch = left_by_import (vamba::folders::settings_folder().getChildFile ("tmp_op"), vamba::presets::import_scratch_prefix);
          vamba::test::PresetFolders::write_preset (scratch.getChildFile ("pack"), "new.orvelo", "New");
      },
      { "settings/Vamba/tmp_op" },
      {},
      0,
      "Removed leftover of an interrupted import: ",
      nullptr },
    { "tmp_op a link to a folder outside",
      []
      {
          // A marked folder and an unmarked sibling sit outside, and tmp_op is a link to them.
          // Counting through the link still sees both, giving 2 afterwards, while the start must
          // not enter the link at all.
          const auto theirs = left_by_import (outside(), vamba::presets::import_scratch_prefix);
          theirs.getSiblingFile ("import_abc123").getChildFile ("keep.txt").create();
          link (vamba::folders::settings_folder().getChildFile ("tmp_op"), outside());
      },
      { "~/outside/import_abc123/keep.txt" },
      {},
      2, // both outside, one with the marker
      "Left alone, a link: ",
      nullptr },
    { "a link set aside",
      []
      {
          const auto staging = left_by_import (vamba::folders::preset_root(), vamba::presets::import_staging_prefix);
          vamba::test::PresetFolders::write_preset (outside().getChildFile ("linked"), "linked.orvelo", "Linked");
          // The set-aside pack is itself a link out of the data root. It is not moved back, its
          // target stays, and the staging folder holding it remains.
          link (staging.getChildFile ("replaced/Drums"), outside().getChildFile ("linked"));
      },
      { "~/outside/linked/linked.orvelo" },
      { "presets/Vamba/Drums" },
      1,
      "Not put back, a link: ",
      nullptr },
    { "a marker that is a link",
      []
      {
          const auto real = left_by_import (outside(), vamba::presets::import_staging_prefix);
          const auto planted = vamba::folders::preset_root().getChildFile (".vamba_import_abc123");
          vamba::test::PresetFolders::write_preset (planted.getChildFile ("replaced/Drums"), "mine.orvelo", "Mine");
          // The marker in the planted folder is a link to a real marker elsewhere. A linked marker
          // does not make the folder the program's, so the folder is left alone.
          link (planted.getChildFile (juce::String (std::string (vamba::presets::import_folder_marker))), real.getChildFile (juce::String (std::string (vamba::presets::import_folder_marker))));
      },
      { "presets/Vamba/.vamba_import_abc123/replaced/Drums/mine.orvelo" },
      { "presets/Vamba/Drums" },
      1,
      "Left alone, not made by an import: ",
      nullptr },
    { "images named like a staging folder's",
      []
      {
          const auto thumbnails = vamba::folders::settings_folder().getChildFile ("thumbnails");
          thumbnails.createDirectory();
          thumbnails.getChildFile ("_DEFAULT.png").replaceWithText ("default image");
          // The image named like a staging folder with the same text as _DEFAULT.png is expected
          // to go. The one with different text, a person's image, must stay.
          thumbnails.getChildFile (".vamba_import_abc123.png").replaceWithText ("default image");
          thumbnails.getChildFile (".vamba_import_def456.png").replaceWithText ("a person's image");
      },
      { "settings/Vamba/thumbnails/.vamba_import_def456.png" },
      { "settings/Vamba/thumbnails/.vamba_import_abc123.png" },
      0,
      "Removed leftover image of an interrupted import: ",
      nullptr },
};

juce::File planted_path (const char* path)
{
    const juce::String text { path };
    // For example, "presets/Vamba/Drums" resolves under application_data_root(), while
    // "~/outside/x" resolves in the home directory.
    return text.startsWith ("~/") ? juce::File (text) : vamba::folders::application_data_root().getChildFile (text);
}

TEST_F (PackImportRecovery, TheStartClearsOnlyWhatTheImportMadeAndFollowsNoLink)
{
    for (const auto& c : planted)
    {
        SetUp();
        // outside() lies beyond the fixture's folders, so it is cleared here to keep links and
        // files from one case out of the next.
        outside().deleteRecursively();
        c.plant();

        vamba::test::CapturedLog log;
        vamba::presets::initializePresets (database, state());

        for (const auto* path : c.there)
            EXPECT_TRUE (planted_path (path).exists()) << c.label << ": " << path;
        for (const auto* path : c.not_there)
            EXPECT_FALSE (planted_path (path).exists()) << c.label << ": " << path;
        // Staging and scratch folders are counted together because a case plants only one kind.
        EXPECT_EQ (import_folders_in (root(), vamba::presets::import_staging_prefix) + import_folders_in (tmp_op(), vamba::presets::import_scratch_prefix), c.import_folders_after) << c.label;
        EXPECT_TRUE (log.contains (c.log_line)) << c.label;
        if (c.listed_pack != nullptr)
        {
            EXPECT_TRUE (std::any_of (database.packs.begin(), database.packs.end(), [&] (const auto& p) { return p.name == c.listed_pack; })) << c.label;
        }
    }
}

// Colour tags of a pack put back under a free name. The metadata names the pack's own place while
// it is set aside, and an entry follows the file it was set on.

std::string key_of (const juce::File& file)
{
    // Metadata entries are keyed by a file's full path, so moving a pack changes the keys of all
    // its entries.
    return file.getFullPathName().toStdString();
}

void write_metadata (const nlohmann::json& document)
{
    // The directory is created first because a fresh settings folder may not hold the metadata
    // file's folder yet.
    const auto file = vamba::presets::preset_metadata_file();
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (chowdsp::JSONUtils::toFile (document, file, 4));
}

vamba::presets::PresetColourTag colour_in (const vamba::presets::PresetDatabase& database, const std::string& pack, const std::string& presetName)
{
    for (const auto& p : database.packs)
        if (p.name == pack)
            for (const auto& preset : p.presets)
                if (preset.name == presetName)
                    return preset.colour;
    // A missing preset records a failure but returns grey so the remaining checks still run.
    ADD_FAILURE() << "no preset " << presetName << " in pack " << pack;
    return vamba::presets::PresetColourTag::grey;
}

vamba::presets::PresetColourTag tag_of (const char* text)
{
    auto tag = vamba::presets::PresetColourTag::grey;
    // The enum's JSON conversion is used, so case tables can spell colours as the metadata file
    // does.
    from_json (nlohmann::json (text), tag);
    return tag;
}

struct TaggedPreset
{
    const char* pack;
    const char* file;
    const char* name;
    const char* colour; // as the metadata file spells it
};

struct PutBackCase
{
    const char* label;
    /** The pack that took the name "Drums" while the old one was set aside, with its tags. */
    std::vector<TaggedPreset> taken_by;
    /** What the scan after the start shows. */
    std::vector<TaggedPreset> shown;
};

// In the second case the new pack reuses the name kick.orvelo untagged. The old pack's orange tag,
// stored under Drums/kick.orvelo, must move to Drums(2)/kick.orvelo and not stay on the new file.
const PutBackCase put_back_cases[] = {
    { "the new pack holds other files",
      { { "Drums", "other.orvelo", "Other", "yellow" } },
      { { "Drums(2)", "old.orvelo", "Old", "red" }, { "Drums(2)", "kick.orvelo", "Kick", "orange" }, { "Drums", "other.orvelo", "Other", "yellow" } } },
    { "the new pack holds a file of the same name, untagged",
      { { "Drums", "kick.orvelo", "New kick", "grey" } },
      { { "Drums(2)", "old.orvelo", "Old", "red" }, { "Drums(2)", "kick.orvelo", "Kick", "orange" }, { "Drums", "kick.orvelo", "New kick", "grey" } } },
};

TEST_F (PackImportRecovery, APackPutBackAtStartUnderAFreeNameKeepsItsColourTagsAndTheOtherPackItsOwn)
{
    for (const auto& c : put_back_cases)
    {
        SetUp();
        vamba::presets::PresetDatabase started;
        // An import killed with the old pack set aside, and a pack of its name made since.
        const auto staging = left_by_import (root(), vamba::presets::import_staging_prefix);
        const auto aside = staging.getChildFile ("replaced/Drums");
        write_preset (aside, "old.orvelo", "Old");
        write_preset (aside, "kick.orvelo", "Kick");
        // While the pack is set aside its tags stay keyed by its own place, drums(), not by the
        // staging path.
        nlohmann::json metadata {
            { key_of (drums()), { { "pack_user_tag", true } } },
            { key_of (drums().getChildFile ("old.orvelo")), { { "colour_tag", "red" } } },
            { key_of (drums().getChildFile ("kick.orvelo")), { { "colour_tag", "orange" } } },
        };
        for (const auto& taken : c.taken_by)
        {
            write_preset (root().getChildFile (taken.pack), taken.file, taken.name);
            // Grey is never written, so an absent entry stands for grey in both the setup and the
            // checks.
            if (std::string (taken.colour) != "grey")
                metadata[key_of (root().getChildFile (taken.pack).getChildFile (taken.file))] = { { "colour_tag", taken.colour } };
        }
        write_metadata (metadata);

        // The start has to rename the set-aside pack to Drums(2) and carry each entry to its
        // file's new path.
        vamba::presets::initializePresets (started, state());

        for (const auto& shown : c.shown)
            EXPECT_EQ (colour_in (started, shown.pack, shown.name), tag_of (shown.colour)) << c.label << ": " << shown.pack << "/" << shown.file;
        // The tags are in the file, under the paths the presets have.
        const auto written = vamba::presets::read_preset_metadata();
        for (const auto& shown : c.shown)
            EXPECT_EQ (vamba::presets::stored_colour (written, key_of (root().getChildFile (shown.pack).getChildFile (shown.file))), tag_of (shown.colour))
                << c.label << ": " << shown.pack << "/" << shown.file;
        // No old.orvelo exists in the new Drums, so an entry still under that key would be a tag
        // left on the wrong place.
        EXPECT_FALSE (written.contains (key_of (drums().getChildFile ("old.orvelo")))) << c.label;
    }
}

TEST_F (PackImportRecovery, APackPutBackAtAStartWhileAnotherProgramHoldsTheLockKeepsItsTagsForGood)
{
    // An import killed with the old pack set aside, its tag still under its old place; the pack
    // made since holds a file of the same name.
    const auto staging = left_by_import (root(), vamba::presets::import_staging_prefix);
    write_preset (staging.getChildFile ("replaced/Drums"), "kick.orvelo", "Kick Room");
    write_preset (drums(), "kick.orvelo", "New kick");
    write_metadata ({
        { key_of (drums()), { { "pack_user_tag", true } } },
        { key_of (drums().getChildFile ("kick.orvelo")), { { "colour_tag", "red" } } },
    });

    // This is the key the kick tag must end up under once the put-back pack's entries are written.
    const auto putBackKick = key_of (root().getChildFile ("Drums(2)/kick.orvelo"));
    {
        // While another holder keeps the metadata lock, the start cannot rewrite the file, yet the
        // tags it shows must already be the moved ones.
        vamba::test::Held_Metadata_Lock other;
        ASSERT_TRUE (other.holds());
        vamba::presets::PresetDatabase started;
        vamba::presets::initializePresets (started, state());
        // Every rescan while the move waits shows the same, the first and the later ones.
        for (int scan = 0; scan < 2; ++scan)
        {
            EXPECT_EQ (colour_in (started, "Drums(2)", "Kick Room"), vamba::presets::PresetColourTag::red) << scan;
            EXPECT_EQ (colour_in (started, "Drums", "New kick"), vamba::presets::PresetColourTag::grey) << scan;
            // A rescan while the lock is still held must not fall back to the stale file, where
            // Drums/kick.orvelo is still red.
            started.load_from_directory (root());
        }
        other.release();
        // With the lock released, this rescan is the chance to write the moved entries that the
        // start could not.
        started.load_from_directory (root());
    }

    const auto written = vamba::presets::read_preset_metadata();
    // The file now holds red under Drums(2) and grey for the new pack's same-named file, so a
    // later start reading only the file agrees.
    EXPECT_EQ (vamba::presets::stored_colour (written, putBackKick), vamba::presets::PresetColourTag::red);
    EXPECT_EQ (vamba::presets::stored_colour (written, key_of (drums().getChildFile ("kick.orvelo"))), vamba::presets::PresetColourTag::grey);
    vamba::presets::PresetDatabase nextStart;
    nextStart.load_from_directory (root());
    EXPECT_EQ (colour_in (nextStart, "Drums(2)", "Kick Room"), vamba::presets::PresetColourTag::red);
}

TEST_F (PackImportRecovery, APackPutBackByTheImportBesideAPackMadeMeanwhileKeepsItsColourTags)
{
    vamba::test::PackBrowserStandIn browser;
    write_preset (drums(), "old.orvelo", "Old");
    browser.rescan_now();
    // A pointer into the browser's own database; changing its colour and reporting it stores the
    // tag the way the user interface does.
    auto* tagged = &browser.pack ("Drums")->presets[0];
    tagged->colour = vamba::presets::PresetColourTag::red;
    browser.database.preset_info_changed (*tagged);

    browser.choice = { write_archive() };
    // Reset before the replacement is installed so that its third rename is the import's third.
    rename_calls = 0;
    {
        const vamba::test::ScopedRenameStandIn takenMeanwhile { taken_meanwhile_rename };
        vamba::presets::import_packs (browser.services());
        // The existing pack makes the import ask for leave to replace before any rename; confirm()
        // gives that leave and runs the import.
        ASSERT_EQ (browser.requests.back().title, "A pack named \"Drums\" already exists.");
        browser.confirm();
    }

    // The third rename fails as if a pack had been made meanwhile. The import then puts the old
    // pack back beside it under the free name and reports both facts in one message.
    EXPECT_EQ (browser.requests.back().text, "Drums.zorvelo: the pack can't be put in place (Directory not empty); the old one is now named \"Drums(2)\"");
    EXPECT_EQ (names_in (root().getChildFile ("Drums(2)")), std::vector<std::string> { "old.orvelo" });
    EXPECT_EQ (colour_in (browser.database, "Drums(2)", "Old"), vamba::presets::PresetColourTag::red);
    EXPECT_EQ (colour_in (browser.database, "Drums", "Meanwhile"), vamba::presets::PresetColourTag::grey);
}

// A staging folder is no pack, in any window: a rescan while it is there neither lists it nor
// gives it an image, and keeps the tags of the pack set aside in it.

TEST_F (PackImportRecovery, AStagingFolderIsNoPackForARescanAndThePackSetAsideInItKeepsItsTags)
{
    // The default image is set up so that the thumbnails check shows which images the scan added:
    // only one for Keep.
    settings().getChildFile ("thumbnails").createDirectory();
    settings().getChildFile ("thumbnails/_DEFAULT.png").replaceWithText ("default image");
    write_preset (keep(), "keep.orvelo", "Keep");
    const auto staging = left_by_import (root(), vamba::presets::import_staging_prefix);
    write_preset (staging.getChildFile ("replaced/Drums"), "old.orvelo", "Old");
    write_preset (staging.getChildFile ("pack"), "new.orvelo", "New");
    write_metadata ({ { key_of (drums().getChildFile ("old.orvelo")), { { "colour_tag", "red" } } } });

    // Another window, opened while the import runs.
    vamba::presets::PresetDatabase window;
    // A scan of the root as another window would do it while an import's staging folder is
    // present.
    window.load_from_directory (root());

    std::vector<std::string> packs;
    for (const auto& p : window.packs)
        packs.emplace_back (p.name);
    // The list holds only an empty-named entry and Keep: neither the staging folder nor the pack
    // inside it appears.
    EXPECT_EQ (packs, (std::vector<std::string> { "", "Keep" }));
    EXPECT_EQ (names_in (settings().getChildFile ("thumbnails")), (std::vector<std::string> { "Keep.png", "_DEFAULT.png" }));
    // The scan leaves the set-aside pack's tag under its own place, ready for the put-back.
    EXPECT_EQ (vamba::presets::stored_colour (vamba::presets::read_preset_metadata(), key_of (drums().getChildFile ("old.orvelo"))), vamba::presets::PresetColourTag::red);

    // The import was killed there: the next start puts the pack back, red.
    vamba::presets::initializePresets (database, state());
    EXPECT_EQ (colour_in (database, "Drums", "Old"), vamba::presets::PresetColourTag::red);
}

// The import's scratch folder is made in a real folder of the library: "tmp_op" standing as a link
// or a file is left as it is, and nothing is written through it.

struct ScratchPlace
{
    const char* label;
    // Makes the scratch place into something other than a real folder before the import runs.
    void (*plant) (const juce::File& tmpOp);
    bool is_link;
};

const ScratchPlace scratch_places[] = {
    { "tmp_op a link to a folder outside", [] (const juce::File& tmpOp) { link (tmpOp, outside()); }, true },
    { "tmp_op a file", [] (const juce::File& tmpOp) { tmpOp.replaceWithText ("a file"); }, false },
};

TEST_F (PackImportRecovery, AScratchPlaceThatIsNoRealFolderStaysAsItIsAndAnImportWritesNothingThroughIt)
{
    for (const auto& c : scratch_places)
    {
        // Each run needs the same starting point, so this resets the folders, plants the tmp_op
        // shape and writes a fresh archive.
        const auto fresh = [this, &c]
        {
            SetUp();
            outside().deleteRecursively();
            outside().createDirectory();
            c.plant (tmp_op());
            return write_archive();
        };
        auto archive = fresh();
        // The import is expected to succeed even though tmp_op is unusable, making its scratch
        // folder elsewhere without writing through the planted path.
        const auto imported = vamba::presets::import_pack_archive (archive);
        EXPECT_TRUE (imported.wasOk()) << c.label << ": " << imported.getErrorMessage();
        EXPECT_EQ (names_in (drums()), std::vector<std::string> { "new.orvelo" }) << c.label;
        EXPECT_EQ (tmp_op().isSymbolicLink(), c.is_link) << c.label;
        EXPECT_TRUE (c.is_link || tmp_op().existsAsFile()) << c.label;
        // An empty outside() proves that nothing was written through a link to it.
        EXPECT_TRUE (names_in (outside()).empty()) << c.label;
        // Counted across the settings folder, so a scratch folder made anywhere directly inside it
        // would show here.
        EXPECT_EQ (import_folders_in (settings(), vamba::presets::import_scratch_prefix), 0) << c.label;

        // Killed with the archive extracted: nothing is left outside, and the next start clears
        // what is left inside.
        archive = fresh();
        const auto child = ::fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            const vamba::test::ScopedRenameStandIn killing { killing_rename };
            rename_calls = 0;
            // Killing at the first rename leaves the archive extracted, the state where scratch
            // files exist and nothing is in place yet.
            kill_call = 1;
            kill_after = false;
            vamba::presets::import_pack_archive (archive);
            ::_exit (0);
        }
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << c.label;
        EXPECT_TRUE (names_in (outside()).empty()) << c.label;

        // The start must clear what the killed child left while leaving the planted link or file
        // at tmp_op as it is.
        vamba::presets::initializePresets (database, state());
        EXPECT_EQ (import_folders_in (settings(), vamba::presets::import_scratch_prefix), 0) << c.label;
        EXPECT_EQ (import_folders_in (root(), vamba::presets::import_staging_prefix), 0) << c.label;
        EXPECT_EQ (tmp_op().isSymbolicLink(), c.is_link) << c.label;
        EXPECT_TRUE (names_in (outside()).empty()) << c.label;
    }
}

TEST_F (PackImportRecovery, AcrossFileSystemsTheOldPackStaysUntilTheNewOneIsCopiedWhole)
{
    write_preset (drums(), "old.orvelo", "Old");
    const auto before = files_of (drums());
    const auto archive = write_archive();

    // Held in an optional so reset() can remove the replacement before the last checks without
    // ending a scope.
    std::optional<vamba::test::ScopedRenameStandIn> refusing { std::in_place, refusing_rename };
    // Stopped as soon as the copy begins: the new pack is not whole, so the old one stays.
    const auto stopped = vamba::presets::import_pack_archive (archive, {}, nullptr, { true, &stop_at_refusal });
    EXPECT_TRUE (refused_across);
    EXPECT_EQ (stopped.getErrorMessage(), "the import was stopped");
    // Byte-for-byte equality with the snapshot shows the old pack was neither moved nor touched.
    EXPECT_EQ (files_of (drums()), before);

    stop_at_refusal = false;
    refused_across = false;
    // With no stop flag, the copy across the refused boundary runs to the end, and only then is
    // the old pack replaced.
    const auto imported = vamba::presets::import_pack_archive (archive, {}, nullptr, { true, nullptr });
    refusing.reset();
    EXPECT_TRUE (refused_across);
    EXPECT_TRUE (imported.wasOk()) << imported.getErrorMessage();
    EXPECT_EQ (names_in (drums()), std::vector<std::string> { "new.orvelo" });
    EXPECT_EQ (import_folders_in (root(), vamba::presets::import_staging_prefix), 0);
    // A finished import leaves no scratch place behind, not even an empty tmp_op.
    EXPECT_FALSE (tmp_op().exists());
}

TEST_F (PackImportRecovery, APackMadeMeanwhileKeepsItsNameAndTheReplacedOneComesBackBesideIt)
{
    write_preset (drums(), "old.orvelo", "Old");
    const auto archive = write_archive();

    rename_calls = 0;
    vamba::test::CapturedLog log;
    // The lambda's scope removes the rename replacement before the checks, which then see the real
    // file system.
    const auto result = [&archive]
    {
        const vamba::test::ScopedRenameStandIn takenMeanwhile { taken_meanwhile_rename };
        return vamba::presets::import_pack_archive (archive);
    }();

    // The result is an error even though the old pack was kept, because the archive's pack never
    // reached its place.
    EXPECT_EQ (result.getErrorMessage(), "the pack can't be put in place (Directory not empty); the old one is now named \"Drums(2)\"");
    EXPECT_EQ (names_in (drums()), std::vector<std::string> { "meanwhile.orvelo" });
    EXPECT_EQ (names_in (root().getChildFile ("Drums(2)")), std::vector<std::string> { "old.orvelo" });
    EXPECT_TRUE (log.contains ("Put back pack Drums set aside by an import as " + root().getChildFile ("Drums(2)").getFullPathName().toStdString()));
    // The put-back leaves no staging folder, so the next start has nothing to recover.
    EXPECT_EQ (import_folders_in (root(), vamba::presets::import_staging_prefix), 0);
}

TEST_F (PackImportRecovery, WithoutLeaveToReplaceAnExistingPackTheImportChangesNothing)
{
    write_preset (drums(), "old.orvelo", "Old");
    const auto before = files_of (drums());
    // The false in the options withholds leave to replace, so an existing pack of the archive's
    // name ends the import at once.
    const auto result = vamba::presets::import_pack_archive (write_archive(), {}, nullptr, { false, nullptr });
    EXPECT_EQ (result.getErrorMessage(), "a pack named \"Drums\" already exists");
    EXPECT_EQ (files_of (drums()), before);
    // The refusal comes before any scratch place is made.
    EXPECT_FALSE (tmp_op().exists());
}
} // namespace pack_import_recovery_test
