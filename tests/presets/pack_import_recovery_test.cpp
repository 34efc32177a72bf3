#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "presets/import_folders.h"
#include "presets/pack_archive_reader.h"
#include "presets/preset_startup.h"
#include "tests/presets/pack_test_zip.h"
#include "tests/presets/preset_state_fixture.h"

namespace pack_import_recovery_test
{
std::string preset_text (const std::string& name)
{
    return "{\r\n    \"name\": \"" + name + "\",\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"0123456789abcdef0123456789abcdef\",\r\n    \"state\": {}\r\n}";
}

/** The rename calls of an import, counted: the one numbered `kill_call` ends the process with
    SIGKILL, before it renames or right after. */
int rename_calls = 0, kill_call = 0;
bool kill_after = false;

int killing_rename (const char* from, const char* to)
{
    ++rename_calls;
    if (rename_calls == kill_call && ! kill_after)
        ::kill (::getpid(), SIGKILL);
    const auto result = std::rename (from, to);
    if (rename_calls == kill_call && kill_after)
        ::kill (::getpid(), SIGKILL);
    return result;
}

/** A rename across the settings folder and the preset root refused as between two file systems;
    the import is asked to stop when that happens. */
std::atomic<bool> stop_at_refusal { false };
bool refused_across = false;

int refusing_rename (const char* from, const char* to)
{
    const auto settings = vamba::folders::settings_folder().getFullPathName().toStdString();
    const auto root = vamba::folders::preset_root().getFullPathName().toStdString();
    const std::string a { from }, b { to };
    if ((a.rfind (settings, 0) == 0) != (b.rfind (settings, 0) == 0) && (a.rfind (root, 0) == 0 || b.rfind (root, 0) == 0))
    {
        refused_across = true;
        stop_at_refusal = true;
        errno = EXDEV;
        return -1;
    }
    return std::rename (from, to);
}

struct PackImportRecovery : vamba::test::PresetStateTest
{
    vamba::presets::PresetDatabase database;

    juce::File drums() { return root().getChildFile ("Drums"); }
    juce::File keep() { return root().getChildFile ("Keep"); }
    juce::File tmp_op() { return settings().getChildFile ("tmp_op"); }

    juce::File write_archive()
    {
        const auto archive = juce::File ("~/incoming/Drums.zorvelo");
        archive.getParentDirectory().createDirectory();
        const auto bytes = vamba::test::make_zip ({ { "new.orvelo", preset_text ("New") } });
        archive.replaceWithData (bytes.data(), bytes.size());
        return archive;
    }

    /** Names directly in a folder, sorted. */
    static std::vector<std::string> names_in (const juce::File& folder)
    {
        std::vector<std::string> names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            names.push_back (f.getFileName().toStdString());
        std::sort (names.begin(), names.end());
        return names;
    }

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
        file.setLastModificationTime (juce::Time::getCurrentTime() - age);
        return file;
    }

    static int import_folders_in (const juce::File& folder, std::string_view prefix)
    {
        int count = 0;
        for (const auto& name : names_in (folder))
            count += vamba::presets::is_import_folder_name (name, prefix) ? 1 : 0;
        return count;
    }
};

struct KillPoint
{
    const char* label;
    int call;
    bool after;
    const char* pack_after_start; // the preset file the pack holds once the next start has run
};

// The import's renames: 1 the new pack beside its place, 2 the old pack aside, 3 the new pack in.
const KillPoint kill_points[] = {
    { "killed with the archive extracted", 1, false, "old.orvelo" },
    { "killed with the old pack moved aside", 3, false, "old.orvelo" },
    { "killed with the new pack in place", 3, true, "new.orvelo" },
};

TEST_F (PackImportRecovery, AnImportKilledHalfWayLeavesNothingAfterTheNextStartAndThePackWhole)
{
    for (const auto& point : kill_points)
    {
        SetUp();
        write_preset (drums(), "old.orvelo", "Old");
        const auto archive = write_archive();

        // Not the program's own leftovers, though named alike: they stay.
        const std::vector<juce::File> theirs = {
            write_aged (tmp_op().getChildFile ("import_notes.txt"), juce::RelativeTime::hours (2)),
            write_aged (tmp_op().getChildFile ("import_1234567/keep.txt"), juce::RelativeTime::hours (2)),
            write_aged (root().getChildFile ("vamba_import_abcdef/keep.orvelo"), juce::RelativeTime::hours (2)),
            write_aged (keep().getChildFile (".0123456789abcdef.tmpx"), juce::RelativeTime::hours (2)),
            write_aged (keep().getChildFile (".0123456789ABCDEF.tmp"), juce::RelativeTime::hours (2)),
            write_aged (settings().getChildFile ("notes.tmp"), juce::RelativeTime::hours (2)),
            // A write of another running instance, seconds old.
            write_aged (settings().getChildFile (".00000000000000aa.tmp"), juce::RelativeTime::seconds (2)),
        };
        // What the atomic writer left when killed.
        const std::vector<juce::File> killedWrites = {
            write_aged (settings().getChildFile ("custom_tags/.0123456789abcdef.tmp"), juce::RelativeTime::hours (1)),
            write_aged (keep().getChildFile (".fedcba9876543210.tmp"), juce::RelativeTime::hours (1)),
        };

        const auto child = ::fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            vamba::presets::set_rename_function (killing_rename);
            rename_calls = 0;
            kill_call = point.call;
            kill_after = point.after;
            vamba::presets::import_pack_archive (archive);
            ::_exit (0);
        }
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << point.label;
        ASSERT_EQ (import_folders_in (tmp_op(), vamba::presets::import_scratch_prefix), 1) << point.label;
        ASSERT_EQ (import_folders_in (root(), vamba::presets::import_staging_prefix), 1) << point.label;

        // An import running meanwhile in another instance keeps its folder.
        vamba::presets::ImportFolder live;
        ASSERT_TRUE (live.make (tmp_op(), vamba::presets::import_scratch_prefix).wasOk());

        vamba::test::CapturedLog log;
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
        EXPECT_EQ (scanned->presets[0].name, point.pack_after_start == std::string ("old.orvelo") ? "Old" : "New") << point.label;
    }
}

TEST_F (PackImportRecovery, AcrossFileSystemsTheOldPackStaysUntilTheNewOneIsCopiedWhole)
{
    write_preset (drums(), "old.orvelo", "Old");
    const auto before = files_of (drums());
    const auto archive = write_archive();

    const auto previous = vamba::presets::set_rename_function (refusing_rename);
    // Stopped as soon as the copy begins: the new pack is not whole, so the old one stays.
    const auto stopped = vamba::presets::import_pack_archive (archive, {}, nullptr, { true, &stop_at_refusal });
    EXPECT_TRUE (refused_across);
    EXPECT_EQ (stopped.getErrorMessage(), "the import was stopped");
    EXPECT_EQ (files_of (drums()), before);

    stop_at_refusal = false;
    refused_across = false;
    const auto imported = vamba::presets::import_pack_archive (archive, {}, nullptr, { true, nullptr });
    vamba::presets::set_rename_function (previous);
    EXPECT_TRUE (refused_across);
    EXPECT_TRUE (imported.wasOk()) << imported.getErrorMessage();
    EXPECT_EQ (names_in (drums()), std::vector<std::string> { "new.orvelo" });
    EXPECT_EQ (import_folders_in (root(), vamba::presets::import_staging_prefix), 0);
    EXPECT_FALSE (tmp_op().exists());
}

TEST_F (PackImportRecovery, WithoutLeaveToReplaceAnExistingPackTheImportChangesNothing)
{
    write_preset (drums(), "old.orvelo", "Old");
    const auto before = files_of (drums());
    const auto result = vamba::presets::import_pack_archive (write_archive(), {}, nullptr, { false, nullptr });
    EXPECT_EQ (result.getErrorMessage(), "a pack named \"Drums\" already exists");
    EXPECT_EQ (files_of (drums()), before);
    EXPECT_FALSE (tmp_op().exists());
}
} // namespace pack_import_recovery_test
