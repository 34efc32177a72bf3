/*
 * Tests how preset metadata changes, namely colour tags and pack renames, behave while another
 * program holds the metadata file's lock: they are applied in the order made once the lock frees,
 * kept in a private waiting file at quit, applied and removed by a later start, and refused whole
 * when a kept file holds anything the program does not write. The WaitingChanges fixture builds on
 * ColourTagsTest, finds waiting files beside the metadata file, reads colours out of a
 * PresetDatabase, and writes hand-made kept files whose names change per case, because an
 * unreadable file is logged once per run. Tests hold the lock with Held_Metadata_Lock, open
 * PackBrowserStandIn windows whose destruction is the quit, and start again by loading a new
 * PresetDatabase from the root. Later tests install their own fchmod and umask to check the kept
 * file's permission bits, and MetadataFileCap checks the single size cap on the metadata file
 * across listings of different sizes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/file_limits.h"
#include "core/json_utils.h"
#include "presets/waiting_metadata.h"
#include "testing/message_loop.h"
#include "tests/core/state_test_helpers.h"
#include "tests/presets/colour_tags_fixture.h"
#include "tests/presets/held_metadata_lock.h"
#include "tests/support/file_permissions_hold.h"
#include "tests/support/system_call_stand_ins.h"

namespace waiting_changes_test
{
using vamba::presets::PresetColourTag;
using vamba::presets::PresetDatabase;
using vamba::test::ColourTagsTest;
using vamba::test::PackBrowserStandIn;

/** Changes that wait for the metadata file's lock while another program holds it: applied in the
    order they were made, kept through a quit, applied by the next start. */
struct WaitingChanges : ColourTagsTest
{
    // Waiting files live in the same folder as the metadata file, which is its parent.
    static juce::File custom_tags() { return vamba::presets::preset_metadata_file().getParentDirectory(); }

    // Non-recursive, links not followed; keeps only names is_waiting_changes_name accepts.
    static std::vector<juce::File> waiting_files()
    {
        std::vector<juce::File> found;
        for (const auto& file : custom_tags().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
            if (vamba::presets::is_waiting_changes_name (file.getFileName().toStdString()))
                found.push_back (file);
        return found;
    }

    // Searches packs, then presets, by name. A miss records a non-fatal failure and returns grey,
    // so the caller's own comparison still runs and shows the value.
    static PresetColourTag colour_of (PresetDatabase& database, const std::string& pack, const std::string& name)
    {
        for (const auto& p : database.packs)
            if (p.name == pack)
                for (const auto& preset : p.presets)
                    if (preset.name == name)
                        return preset.colour;
        ADD_FAILURE() << pack << "/" << name << " is not in the catalogue";
        return PresetColourTag::grey;
    }

    /** Renames a pack through its card in a window of its own. */
    static void rename_in (PackBrowserStandIn& window, const std::string& from, const std::string& to)
    {
        // An ASSERT in a void helper returns only from the helper, so a missing pack ends the
        // rename here while the test goes on.
        ASSERT_NE (window.pack (from), nullptr) << from;
        vamba::presets::rename_pack (*window.pack (from), window.services());
        // confirm supplies the new name; only after it is the pack expected under that name.
        window.confirm (to);
        ASSERT_NE (window.pack (to), nullptr) << to;
    }

    // Tags through the given window's own database, not the fixture's browser.
    static void tag_in (PackBrowserStandIn& window, const std::string& name, PresetColourTag colour) { tag (window.database, name, colour); }

    /** A file of kept changes as an earlier run (or anyone) left it, under a name of the kind the
        program gives them. */
    static juce::File write_kept (const std::string& text)
    {
        // EXPECT instead of ASSERT, since an ASSERT can only be used in a function returning void
        // and this one returns the file.
        EXPECT_TRUE (custom_tags().createDirectory());
        // With kept_digits at its start value the name is
        // presets_metadata.waiting_00000000000000a1.json.
        const auto file = custom_tags().getChildFile ("presets_metadata.waiting_" + kept_digits + ".json");
        EXPECT_TRUE (file.replaceWithText (juce::String::fromUTF8 (text.data(), (int) text.size())));
        return file;
    }

    // Wraps the array under the single member a kept file has, indented by 4.
    static std::string kept_text (const nlohmann::json& changes) { return nlohmann::json { { "waiting_preset_metadata_changes", changes } }.dump (4); }

    // made_at defaults to 1 millisecond, older than any clock time a test takes; one test passes a
    // time ahead of the clock.
    static nlohmann::json colour_set (const std::string& path, const nlohmann::json& colour, int64_t madeAt = 1)
    {
        return { { "set", path }, { "member", "colour_tag" }, { "value", colour }, { "made_at", madeAt } };
    }

    // The text to_json gives a tag, the form stored_colour returns.
    static std::string colour_text (PresetColourTag colour)
    {
        nlohmann::json text;
        vamba::presets::to_json (text, colour);
        return text.get<std::string>();
    }

    /** The digits of the next name write_kept gives: a file that can't be read is said once per
        run, so each case of a table takes a name of its own. */
    static inline juce::String kept_digits = "00000000000000a1";
};

TEST_F (WaitingChanges, ARenameThenANewerTagWhileAnotherProgramHoldsTheLockEndWithTheNewerTag)
{
    // Kick starts red with the lock free; beatsKick is the path its key takes after the rename.
    tag (browser.database, "Kick", PresetColourTag::red);
    const auto beatsKick = path_of (root().getChildFile ("Beats/Kick.orvelo"));
    {
        // The lock is held until the end of this block.
        vamba::test::Held_Metadata_Lock other;
        ASSERT_TRUE (other.holds());
        const auto before = vamba::presets::preset_metadata_file().loadFileAsString();

        // Made under the lock, so its write has to wait.
        rename ("Drums", "Beats");
        EXPECT_EQ (colour_of (browser.database, "Beats", "Kick"), PresetColourTag::red);
        // A newer tag of the same preset after the move, while both still wait.
        tag (browser.database, "Kick", PresetColourTag::yellow);
        // A rescan while it waits shows the newer tag, not the one the move carried.
        browser.rescan_now();
        EXPECT_EQ (colour_of (browser.database, "Beats", "Kick"), PresetColourTag::yellow);
        // The file is byte for byte as it was: nothing was written while the lock was held.
        EXPECT_EQ (vamba::presets::preset_metadata_file().loadFileAsString(), before);
    }

    // Written by the later try once the lock is free: the move first, then the newer tag.
    EXPECT_TRUE (vamba::test::run_messages_until ([&] { return stored_colour (beatsKick) == "yellow"; })) << stored_colour (beatsKick);
    // The move rewrote Kick's key, so its old path is no longer in the stored file.
    EXPECT_FALSE (on_disk().contains (path_of (kick)));
    browser.rescan_now();
    EXPECT_EQ (colour_of (browser.database, "Beats", "Kick"), PresetColourTag::yellow);
    // A new database reading the disk stands for the next start.
    PresetDatabase nextStart;
    nextStart.load_from_directory (root());
    EXPECT_EQ (colour_of (nextStart, "Beats", "Kick"), PresetColourTag::yellow);
}

TEST_F (WaitingChanges, ATagMadeBeforeARenameIsCarriedByIt)
{
    // Held from the start, so both the tag and the rename wait until the release.
    vamba::test::Held_Metadata_Lock other;
    ASSERT_TRUE (other.holds());
    // The tag comes first, so the rename must carry orange to Beats/Snare.
    tag (browser.database, "Snare", PresetColourTag::orange);
    rename ("Drums", "Beats");
    EXPECT_EQ (colour_of (browser.database, "Beats", "Snare"), PresetColourTag::orange);

    other.release();
    // Once the lock is released, the stored colour is expected under the new path right after this
    // rescan, with no message loop run.
    browser.rescan_now();
    EXPECT_EQ (stored_colour (path_of (root().getChildFile ("Beats/Snare.orvelo"))), "orange");
    EXPECT_FALSE (on_disk().contains (path_of (snare)));
}

/** What a window does before it quits while another program holds the lock. */
struct QuitCase
{
    // Names the case in failure messages.
    const char* label;
    // What the window does before it is destroyed.
    std::function<void (PackBrowserStandIn&)> act;
    /** Pack, preset and tag the next start shows. */
    std::vector<std::tuple<std::string, std::string, PresetColourTag>> shown;
};

TEST_F (WaitingChanges, AQuitWhileAnotherProgramHoldsTheLockKeepsTheChangesForTheNextStart)
{
    const QuitCase cases[] = {
        { "a tag",
          [] (PackBrowserStandIn& window) { tag_in (window, "Kick", PresetColourTag::red); },
          { { "Drums", "Kick", PresetColourTag::red }, { "Drums", "Snare", PresetColourTag::orange } } },
        { "a rename",
          [] (PackBrowserStandIn& window) { rename_in (window, "Drums", "Beats"); },
          { { "Beats", "Kick", PresetColourTag::yellow }, { "Beats", "Snare", PresetColourTag::orange } } },
        { "a rename, then a tag of the renamed pack",
          [] (PackBrowserStandIn& window) {
              rename_in (window, "Drums", "Beats");
              tag_in (window, "Kick", PresetColourTag::red);
          },
          { { "Beats", "Kick", PresetColourTag::red }, { "Beats", "Snare", PresetColourTag::orange } } },
    };

    for (const auto& c : cases)
    {
        // Reruns the fixture's SetUp, since all cases share one test.
        SetUp();
        // Written while the lock is still free; these are the tags the rename cases carry.
        tag (browser.database, "Kick", PresetColourTag::yellow);
        tag (browser.database, "Snare", PresetColourTag::orange);
        const auto metadataBefore = vamba::presets::preset_metadata_file().loadFileAsString();

        vamba::test::CapturedLog log;
        {
            vamba::test::Held_Metadata_Lock other;
            ASSERT_TRUE (other.holds());
            {
                // Destroyed at the end of this block, while the lock is still held.
                PackBrowserStandIn window;
                window.rescan_now();
                c.act (window);
            } // the quit

            const auto kept = waiting_files();
            // One quit leaves exactly one waiting file, holding all its changes.
            ASSERT_EQ (kept.size(), 1u) << c.label;
            EXPECT_TRUE (log.contains ("Preset metadata changes kept for the next start: " + kept[0].getFullPathName().toStdString())) << c.label;
            struct stat info {};
            ASSERT_EQ (::stat (kept[0].getFullPathName().toRawUTF8(), &info), 0);
            // 0600: read and write for the owner only.
            EXPECT_EQ (info.st_mode & 0777, 0600u) << c.label;
            // The metadata file itself is untouched while the lock is held.
            EXPECT_EQ (vamba::presets::preset_metadata_file().loadFileAsString(), metadataBefore) << c.label;

            // Started again while the lock is still held: the window shows the tags, and the
            // changes stay on disk until they are written.
            PresetDatabase heldStart;
            // A start under the held lock reads the waiting file to show the tags, but may not
            // remove it.
            heldStart.load_from_directory (root());
            for (const auto& [pack, name, colour] : c.shown)
                EXPECT_EQ (colour_of (heldStart, pack, name), colour) << c.label << ": " << pack << "/" << name;
            EXPECT_EQ (waiting_files().size(), 1u) << c.label;
        }

        // The lock's block has ended, so this start can write the kept changes and remove the
        // file.
        PresetDatabase nextStart;
        nextStart.load_from_directory (root());
        for (const auto& [pack, name, colour] : c.shown)
        {
            EXPECT_EQ (colour_of (nextStart, pack, name), colour) << c.label << ": " << pack << "/" << name;
            // The key is the preset's path, e.g. Beats/Kick.orvelo in the rename cases.
            const auto key = path_of (root().getChildFile (pack).getChildFile (name + ".orvelo"));
            nlohmann::json text;
            vamba::presets::to_json (text, colour);
            EXPECT_EQ (stored_colour (key), text.get<std::string>()) << c.label << ": " << key;
        }
        EXPECT_TRUE (waiting_files().empty()) << c.label;
        // The log names the applied changes as an earlier run's.
        EXPECT_TRUE (log.contains ("Preset metadata changes of an earlier run applied: ")) << c.label;
    }
}

TEST_F (WaitingChanges, TwoInstancesThatQuitWithChangesWaitingKeepBoth)
{
    {
        vamba::test::Held_Metadata_Lock other;
        ASSERT_TRUE (other.holds());
        // Both windows are destroyed at the end of the block in reverse order, second then first,
        // and both before the lock, which was declared first.
        PackBrowserStandIn first, second;
        first.rescan_now();
        second.rescan_now();
        tag_in (first, "Kick", PresetColourTag::red);
        tag_in (second, "Snare", PresetColourTag::yellow);
    }
    // The lock was freed only after both had given up and kept their changes.
    PresetDatabase nextStart;
    nextStart.load_from_directory (root());
    // Kick red from the first window and Snare yellow from the second: neither quit's changes
    // replaced the other's.
    EXPECT_EQ (colour_of (nextStart, "Drums", "Kick"), PresetColourTag::red);
    EXPECT_EQ (colour_of (nextStart, "Drums", "Snare"), PresetColourTag::yellow);
    EXPECT_TRUE (waiting_files().empty());
}

TEST_F (WaitingChanges, AQuitWaitsBrieflyForALockAnotherProgramLetsGoOf)
{
    // Held in an optional, so the lock can be released from another thread and the window
    // destroyed at a chosen moment.
    std::optional<vamba::test::Held_Metadata_Lock> other;
    other.emplace();
    ASSERT_TRUE (other->holds());
    std::optional<PackBrowserStandIn> window;
    window.emplace();
    window->rescan_now();
    tag_in (*window, "Kick", PresetColourTag::red);

    // Another window's write of a moment, ending just after the quit began.
    std::thread letGo ([&] {
        // Releases the lock 300 ms after the thread starts, while the quit below is already under
        // way.
        juce::Thread::sleep (300);
        other.reset();
    });
    // Runs the quit on this thread while the lock is still held; the checks show it waited long
    // enough to write instead of keeping the changes.
    window.reset(); // the quit
    // Joined before the checks, so the release has certainly happened.
    letGo.join();

    EXPECT_EQ (stored_colour (path_of (kick)), "red");
    EXPECT_TRUE (waiting_files().empty());
}

TEST_F (WaitingChanges, AFileUnderTheirNameThatIsNotKeptChangesIsNeitherAppliedNorRemoved)
{
    custom_tags().createDirectory();
    // A waiting file's name, but not the member a kept file has.
    const auto damaged = custom_tags().getChildFile ("presets_metadata.waiting_00000000000000aa.json");
    ASSERT_TRUE (damaged.replaceWithText ("{ \"something\": \"else\" }"));
    // Its text looks like an empty list of kept changes.
    const auto target = custom_tags().getChildFile ("a person's file.json");
    ASSERT_TRUE (target.replaceWithText ("{ \"waiting_preset_metadata_changes\": [] }"));
    // A link under a waiting file's name, pointing to that file.
    const auto link = custom_tags().getChildFile ("presets_metadata.waiting_00000000000000bb.json");
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    vamba::test::CapturedLog log;
    // A tag and a rescan, so the program has occasion to look at waiting files.
    tag (browser.database, "Kick", PresetColourTag::red);
    browser.rescan_now();

    EXPECT_EQ (stored_colour (path_of (kick)), "red");
    EXPECT_EQ (damaged.loadFileAsString(), "{ \"something\": \"else\" }");
    // The link is still a link and its target's text is unchanged.
    EXPECT_TRUE (vamba::presets::is_link (link));
    EXPECT_EQ (target.loadFileAsString(), "{ \"waiting_preset_metadata_changes\": [] }");
    // The damaged file is logged with its reason and path.
    EXPECT_TRUE (log.contains ("Can't read waiting preset metadata changes: not a file of waiting changes: " + damaged.getFullPathName().toStdString()));
}
TEST_F (WaitingChanges, AChangeKeptByARunWhoseClockWasAheadNeverUndoesANewerOne)
{
    // The earlier run's clock was two minutes ahead of this one's.
    const auto ahead = (int64_t) juce::Time::currentTimeMillis() + 2 * 60 * 1000;
    // A kept red tag stamped with that future time.
    const auto kept = write_kept (kept_text (nlohmann::json::array ({ colour_set (path_of (kick), "red", ahead) })));
    {
        vamba::test::Held_Metadata_Lock other;
        ASSERT_TRUE (other.holds());
        PackBrowserStandIn window;
        window.rescan_now();
        // Under the held lock, the kept red already shows.
        EXPECT_EQ (colour_of (window.database, "Drums", "Kick"), PresetColourTag::red);
        // A newer local tag whose made_at is less than the kept one's.
        tag_in (window, "Kick", PresetColourTag::orange);

        other.release();
        // The kept file is gone once its change has been applied.
        EXPECT_TRUE (vamba::test::run_messages_until ([&] { return ! kept.exists(); }));
        // The local orange wins despite the kept change's later stamp.
        EXPECT_EQ (stored_colour (path_of (kick)), "orange");
        window.rescan_now();
        EXPECT_EQ (colour_of (window.database, "Drums", "Kick"), PresetColourTag::orange);
    }
    PresetDatabase nextStart;
    nextStart.load_from_directory (root());
    EXPECT_EQ (colour_of (nextStart, "Drums", "Kick"), PresetColourTag::orange);
}

/** A file of kept changes made unreadable for a while, then readable again. */
struct UnreadableCase
{
    // Names the case in failure messages.
    const char* label;
    // spoil makes the kept file unreadable; mend makes it readable again with the same content.
    std::function<void (const juce::File&)> spoil, mend;
};

TEST_F (WaitingChanges, AKeptMoveThatCannotBeReadYetKeepsTheTagsItCarries)
{
    // Held to the permission bits even when the tests run as the superuser.
    const vamba::test::FilePermissionsHold hold;
    ASSERT_TRUE (hold.holds());
    // Static because the case lambdas capture nothing, and a static local can be used without a
    // capture; it gets the kept file's text in each case.
    static std::string original;
    const UnreadableCase cases[] = {
        { "a change of a kind this version does not know",
          [] (const juce::File& file) {
              auto document = chowdsp::JSONUtils::parse (original);
              // A change of the unknown "paint" kind appended after the real ones.
              document["waiting_preset_metadata_changes"].push_back ({ { "paint", "/somewhere" }, { "made_at", 1 } });
              ASSERT_TRUE (file.replaceWithText (document.dump (4)));
          },
          [] (const juce::File& file) { ASSERT_TRUE (file.replaceWithText (original)); } },
        { "no permission to read it",
          [] (const juce::File& file) { ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0), 0); },
          [] (const juce::File& file) { ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0); } },
    };

    for (const auto& c : cases)
    {
        SetUp();
        tag (browser.database, "Kick", PresetColourTag::yellow);
        tag (browser.database, "Snare", PresetColourTag::orange);
        {
            vamba::test::Held_Metadata_Lock other;
            ASSERT_TRUE (other.holds());
            PackBrowserStandIn window;
            window.rescan_now();
            // The rename waits under the lock, so the quit keeps it.
            rename_in (window, "Drums", "Beats");
        } // the quit keeps the move
        const auto kept = waiting_files();
        ASSERT_EQ (kept.size(), 1u) << c.label;
        original = kept[0].loadFileAsString().toStdString();

        c.spoil (kept[0]);
        vamba::test::CapturedLog log;
        {
            // A start in its own block, against the spoiled file.
            PresetDatabase start;
            start.load_from_directory (root());
        }
        // A file that can't be read is left in place, so its changes are not lost.
        EXPECT_TRUE (kept[0].exists()) << c.label;
        EXPECT_TRUE (log.contains ("Can't read waiting preset metadata changes: ")) << c.label;

        // Restores the file as the quit left it.
        c.mend (kept[0]);
        PresetDatabase nextStart;
        nextStart.load_from_directory (root());
        // The next start applies the move with the tags it carries.
        EXPECT_EQ (colour_of (nextStart, "Beats", "Kick"), PresetColourTag::yellow) << c.label;
        EXPECT_EQ (colour_of (nextStart, "Beats", "Snare"), PresetColourTag::orange) << c.label;
        // The stored key follows the move to Beats.
        EXPECT_EQ (stored_colour (path_of (root().getChildFile ("Beats/Snare.orvelo"))), "orange") << c.label;
        EXPECT_TRUE (waiting_files().empty()) << c.label;
    }
}

TEST_F (WaitingChanges, AKeptTagOfAPlaceGoneIsKeptWhileAKeptMoveThatTakesItThereCannotBeRead)
{
    const vamba::test::FilePermissionsHold hold;
    ASSERT_TRUE (hold.holds());
    {
        vamba::test::Held_Metadata_Lock other;
        ASSERT_TRUE (other.holds());
        {
            PackBrowserStandIn first;
            first.rescan_now();
            // This window's tag of Drums/Kick is kept on its quit.
            tag_in (first, "Kick", PresetColourTag::red);
        } // kept: Drums/Kick red
        {
            PackBrowserStandIn second;
            second.rescan_now();
            // This window's move of Drums to Beats is kept on its quit, after the tag.
            rename_in (second, "Drums", "Beats");
        } // kept: Drums moved to Beats, after the tag
    }
    auto kept = waiting_files();
    ASSERT_EQ (kept.size(), 2u);
    // Sorted by name for a fixed order before the two are told apart.
    std::sort (kept.begin(), kept.end(), [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    // The tag change has a "set" member and the move has none: if kept[0] holds "set", the move is
    // kept[1], otherwise kept[0].
    const auto& move = kept[0].loadFileAsString().contains ("\"set\"") ? kept[1] : kept[0];
    // Confirms the chosen file names the Beats folder.
    ASSERT_TRUE (move.loadFileAsString().contains (root().getChildFile ("Beats").getFileName()));

    // The tag's place is gone from the disk; the move that takes it where it stands can't be read.
    ASSERT_EQ (::chmod (move.getFullPathName().toRawUTF8(), 0), 0);
    {
        // A start while the move can't be read.
        PresetDatabase start;
        start.load_from_directory (root());
    }
    // The unreadable move stays on disk for a later start.
    EXPECT_TRUE (move.exists());

    // 0600 lets the next start read the move again.
    ASSERT_EQ (::chmod (move.getFullPathName().toRawUTF8(), 0600), 0);
    PresetDatabase nextStart;
    nextStart.load_from_directory (root());
    // Red reaches Beats/Kick, so the tag of the vanished Drums/Kick was kept through the start
    // before.
    EXPECT_EQ (colour_of (nextStart, "Beats", "Kick"), PresetColourTag::red);
    EXPECT_EQ (stored_colour (path_of (root().getChildFile ("Beats/Kick.orvelo"))), "red");
    EXPECT_TRUE (waiting_files().empty());
}

TEST_F (WaitingChanges, KeptColoursOfPresetsThatAreNotThereAreDropped)
{
    // Left by another window that quit while this one runs: the next tag click applies them.
    auto changes = nlohmann::json::array();
    // 2000 colours of presets that were never on disk.
    for (int i = 0; i < 2000; ++i)
        changes.push_back (colour_set (path_of (root().getChildFile ("Drums/Ghost " + juce::String (i) + ".orvelo")), "red"));
    // A colour in a pack that does not exist.
    changes.push_back (colour_set (path_of (root().getChildFile ("Gone/Kick.orvelo")), "red"));
    // The only kept colour of a real preset.
    changes.push_back (colour_set (path_of (snare), "orange"));
    const auto kept = write_kept (kept_text (changes));

    // The first tag after the kept file appears, which the fixture's browser writes.
    tag (browser.database, "Kick", PresetColourTag::red);
    EXPECT_EQ (stored_colour (path_of (kick)), "red");
    EXPECT_EQ (stored_colour (path_of (snare)), "orange");
    const auto disk = on_disk();
    // Every entry with a non-empty key names a file that exists, so none of the 2001 colours of
    // missing presets was stored.
    for (const auto& entry : disk.items())
        EXPECT_TRUE (entry.key().empty() || juce::File (entry.key()).exists()) << entry.key();
    EXPECT_FALSE (kept.exists());
}

/** A kept file the program refuses whole. */
struct RefusedCase
{
    const char* label;
    // Receives the paths of Kick and of Drums and returns the file it wrote.
    std::function<juce::File (const std::string& kick, const std::string& drums)> write;
    /** What the log line says of it, besides the file's path; empty: any reason. */
    std::string reason;
};

TEST_F (WaitingChanges, AKeptFileWithAnythingTheProgramDoesNotWriteIsRefusedWholeAndLeftInPlace)
{
    // A kept file holding just the one change.
    const auto one = [] (nlohmann::json change) { return write_kept (kept_text (nlohmann::json::array ({ std::move (change) }))); };
    // "red" inside 250 nested one-element arrays.
    const auto deep = [] {
        nlohmann::json value = "red";
        for (int i = 0; i < 250; ++i)
            value = nlohmann::json::array ({ value });
        return value;
    };
    const auto over_cap = [] (const std::string& kick) {
        // Every change takes more than 64 bytes.
        auto changes = nlohmann::json::array();
        // Runs waiting_metadata_bytes / 64 + 1 times with each change over 64 bytes, so the file
        // passes the cap: with a cap of 6400, 101 changes of more than 64 bytes exceed 6464.
        for (int64_t i = 0; i <= vamba::file_limits::waiting_metadata_bytes / 64; ++i)
            changes.push_back (colour_set (kick, "red"));
        return write_kept (kept_text (changes));
    };
    // The root's path as text, to build paths inside it.
    const auto root_path = path_of (root());
    const RefusedCase cases[] = {
        { "a colour of 100,000 letters", [&] (const std::string& kick, const std::string&) { return one (colour_set (kick, std::string (100000, 'r'))); }, "" },
        { "a colour of another program's", [&] (const std::string& kick, const std::string&) { return one (colour_set (kick, "Red")); }, "" },
        { "a colour that is a number", [&] (const std::string& kick, const std::string&) { return one (colour_set (kick, 3)); }, "" },
        { "a colour 250 arrays deep", [&] (const std::string& kick, const std::string&) { return one (colour_set (kick, deep())); }, "" },
        { "a pack flag that is a text",
          [&] (const std::string&, const std::string& drums) { return one ({ { "set", drums }, { "member", "pack_user_tag" }, { "value", "yes" }, { "made_at", 1 } }); }, "" },
        { "a member the program does not set",
          [&] (const std::string& kick, const std::string&) { return one ({ { "set", kick }, { "member", "note" }, { "value", "red" }, { "made_at", 1 } }); }, "" },
        { "a member the program does not write",
          [&] (const std::string& kick, const std::string&) {
              auto change = colour_set (kick, "red");
              // An extra member beside the four a colour change has.
              change["why"] = "because";
              return one (change);
          },
          "" },
        { "a time that is not an integer",
          [&] (const std::string& kick, const std::string&) {
              auto change = colour_set (kick, "red");
              // A made_at of 1.5, which is not an integer.
              change["made_at"] = 1.5;
              return one (change);
          },
          "" },
        { "a change of an unknown kind", [&] (const std::string& kick, const std::string&) { return one ({ { "paint", kick }, { "made_at", 1 } }); }, "" },
        { "a move to a folder outside the preset folder",
          [&] (const std::string&, const std::string& drums) { return one ({ { "move", drums }, { "to", "/tmp/Drums" }, { "made_at", 1 } }); }, "" },
        { "a move to the preset folder itself",
          [&] (const std::string&, const std::string& drums) { return one ({ { "move", drums }, { "to", root_path }, { "made_at", 1 } }); }, "" },
        { "a move of names that are not plain names",
          [&] (const std::string&, const std::string& drums) {
              // only_names holding a name with a parent-folder part.
              return one ({ { "move", drums }, { "to", root_path + "/Beats" }, { "only_names", { "../Kick.orvelo" } }, { "made_at", 1 } });
          },
          "" },
        { "a path with a \"..\" part", [&] (const std::string&, const std::string&) { return one (colour_set (root_path + "/Drums/../Drums/Kick.orvelo", "red")); }, "" },
        { "a path with a \".\" part", [&] (const std::string&, const std::string&) { return one (colour_set (root_path + "/Drums/./Kick.orvelo", "red")); }, "" },
        { "a path with an empty part", [&] (const std::string&, const std::string&) { return one (colour_set (root_path + "/Drums//Kick.orvelo", "red")); }, "" },
        { "a relative path", [&] (const std::string&, const std::string&) { return one (colour_set ("Drums/Kick.orvelo", "red")); }, "" },
        { "a second member beside the changes",
          [&] (const std::string& kick, const std::string&) {
              // A top-level member besides the list of changes.
              return write_kept (nlohmann::json { { "waiting_preset_metadata_changes", nlohmann::json::array ({ colour_set (kick, "red") }) }, { "more", 1 } }.dump());
          },
          "" },
        { "changes over the size a file of them may hold",
          [&] (const std::string& kick, const std::string&) { return over_cap (kick); },
          "is larger than " + std::to_string (vamba::file_limits::waiting_metadata_bytes) + " bytes" },
        { "50 MB that are never read",
          [&] (const std::string&, const std::string&) {
              const auto file = write_kept ("");
              // Extends the empty file to 50 << 20 = 52,428,800 bytes; the expected reason is its
              // size alone.
              EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), 50 << 20), 0);
              return file;
          },
          "is larger than " + std::to_string (vamba::file_limits::waiting_metadata_bytes) + " bytes" },
    };

    int number = 0;
    for (const auto& c : cases)
    {
        SetUp();
        // Case 1 gives "0000000000000001": a name of its own for each case, since a file that
        // can't be read is logged once per run.
        kept_digits = juce::String::toHexString (++number).paddedLeft ('0', 16);
        // Kick yellow is stored before the kept file appears.
        tag (browser.database, "Kick", PresetColourTag::yellow);
        const auto before = on_disk();
        // Written after the snapshot, so only the program's reaction to it can make a difference.
        const auto kept = c.write (path_of (kick), path_of (root().getChildFile ("Drums")));
        // The size is compared afterwards to show the file was neither rewritten nor emptied.
        const auto keptSize = kept.getSize();

        vamba::test::CapturedLog log;
        PresetDatabase start;
        start.load_from_directory (root());
        // A tag of Snare makes the program write the metadata file.
        tag (start, "Snare", PresetColourTag::red);

        // Kick stays yellow: no change of the refused file was applied.
        EXPECT_EQ (colour_of (start, "Drums", "Kick"), PresetColourTag::yellow) << c.label;
        auto expected = before;
        // The disk must equal the snapshot with only Snare's colour changed.
        expected[path_of (snare)]["colour_tag"] = "red";
        EXPECT_EQ (on_disk(), expected) << c.label;
        EXPECT_EQ (kept.getSize(), keptSize) << c.label;
        EXPECT_TRUE (log.contains ("Can't read waiting preset metadata changes: ")) << c.label;
        // The path, then a space and the reason when the case gives one; the path alone otherwise.
        EXPECT_TRUE (log.contains (kept.getFullPathName().toStdString() + (c.reason.empty() ? "" : " " + c.reason))) << c.label;
        // Removed so the next case starts without it.
        kept.deleteFile();
    }
}

/** Stands in for fchmod on a file system that sets no permission bits: refused. Keeps the bits
    the file had when the program asked, before any of its bytes is written. */
std::vector<mode_t> bits_when_asked;

// fstat reads the mode of the already open file, so each recorded value is its bits at the moment
// fchmod was asked, before anything is written. Failing with EPERM leaves the bits as the file was
// created.
int refusing_fchmod (int fd, mode_t)
{
    struct stat info {};
    if (::fstat (fd, &info) == 0)
        bits_when_asked.push_back (info.st_mode & 0777);
    errno = EPERM;
    return -1;
}

/** The same on one that gives every file 0644 whatever was asked. */
int fixed_bits_fchmod (int fd, mode_t)
{
    (void) ::chmod (("/proc/self/fd/" + std::to_string (fd)).c_str(), 0644);
    // The bits are set to 0644 through the descriptor's /proc/self/fd path before the failure is
    // reported, so the file ends up 0644 whatever was asked.
    errno = EPERM;
    return -1;
}

struct ScopedUmask
{
    // umask returns the mask it replaces, which the destructor restores.
    explicit ScopedUmask (mode_t mask) : previous (::umask (mask)) {}
    ~ScopedUmask() { ::umask (previous); }
    mode_t previous;
};

// 0 when stat fails, which neither 0600 nor 0644 expects.
mode_t bits_of (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST_F (WaitingChanges, AreKeptPrivateFromTheirFirstByteWhereTheFileSystemRefusesToSetBits)
{
    tag (browser.database, "Kick", PresetColourTag::yellow);
    tag (browser.database, "Snare", PresetColourTag::orange);
    // Cleared here and again just before the quit, so only the quit's calls are counted.
    bits_when_asked.clear();
    {
        vamba::test::Held_Metadata_Lock other;
        ASSERT_TRUE (other.holds());
        std::optional<PackBrowserStandIn> window;
        window.emplace();
        window->rescan_now();
        rename_in (*window, "Drums", "Beats");
        // A rename and a tag under the held lock, both kept at the quit.
        tag_in (*window, "Kick", PresetColourTag::red);

        // Not even a umask that takes nothing away shows the file to anyone else.
        const ScopedUmask mask { 0 };
        // Installed after the window made its changes, so only the quit's writes meet it.
        const vamba::test::ScopedFchmodStandIn refused { refusing_fchmod };
        bits_when_asked.clear();
        // Destroying the window runs the quit under the mask and the refusing fchmod.
        window.reset(); // the quit
    }

    // At least one call must have been seen, or the loop below would prove nothing.
    ASSERT_FALSE (bits_when_asked.empty());
    for (const auto bits : bits_when_asked)
        EXPECT_EQ (bits, 0600u) << std::oct << bits;
    const auto kept = waiting_files();
    ASSERT_EQ (kept.size(), 1u);
    EXPECT_EQ (bits_of (kept[0]), 0600u);

    PresetDatabase nextStart;
    nextStart.load_from_directory (root());
    EXPECT_EQ (colour_of (nextStart, "Beats", "Kick"), PresetColourTag::red);
    EXPECT_EQ (colour_of (nextStart, "Beats", "Snare"), PresetColourTag::orange);
    EXPECT_TRUE (waiting_files().empty());
}

TEST_F (WaitingChanges, WhereTheFileSystemSetsNoBitsAreKeptAsTheMetadataFileIs)
{
    tag (browser.database, "Snare", PresetColourTag::orange);
    // The metadata file's bits, which the kept file must match here.
    ASSERT_EQ (bits_of (vamba::presets::preset_metadata_file()), 0644u);
    vamba::test::CapturedLog log;
    {
        vamba::test::Held_Metadata_Lock other;
        ASSERT_TRUE (other.holds());
        // Active through the whole block, including the window's quit.
        const vamba::test::ScopedFchmodStandIn fixed { fixed_bits_fchmod };
        PackBrowserStandIn window;
        window.rescan_now();
        rename_in (window, "Drums", "Beats");
    } // the quit

    const auto kept = waiting_files();
    ASSERT_EQ (kept.size(), 1u);
    // The kept file got the same 0644 as the metadata file.
    EXPECT_EQ (bits_of (kept[0]), 0644u);
    EXPECT_TRUE (log.contains ("Preset metadata changes kept as readable as the metadata file: the file system would not keep them private: " + kept[0].getFullPathName().toStdString()));
    // The changes were kept, not dropped.
    EXPECT_FALSE (log.contains ("Preset metadata changes lost"));

    PresetDatabase nextStart;
    nextStart.load_from_directory (root());
    EXPECT_EQ (colour_of (nextStart, "Beats", "Snare"), PresetColourTag::orange);
}

TEST_F (WaitingChanges, NeverMoreAreKeptThanALaterRunReads)
{
    // Long names make each change large: a few thousand fill the file.
    const auto pack = std::string (200, 'p');
    // A pack name of 200 'p's and a preset file name of 200 'k's; write_preset gives the preset
    // the name "Long".
    const auto preset = std::string (200, 'k');
    write_preset (root().getChildFile (pack), preset + ".orvelo", "Long");
    const PresetColourTag cycle[] = { PresetColourTag::yellow, PresetColourTag::orange, PresetColourTag::red, PresetColourTag::grey };
    // 2400 tags under the held lock, more than fit in one file of kept changes.
    constexpr size_t made = 2400;

    vamba::test::CapturedLog log;
    {
        vamba::test::Held_Metadata_Lock other;
        ASSERT_TRUE (other.holds());
        PackBrowserStandIn window;
        window.rescan_now();
        for (size_t i = 0; i < made; ++i)
            tag_in (window, "Long", cycle[i % 4]);
    } // the quit

    const auto kept = waiting_files();
    ASSERT_EQ (kept.size(), 1u);
    // The file stays within the cap a later run reads.
    EXPECT_LE (kept[0].getSize(), vamba::file_limits::waiting_metadata_bytes);
    const auto document = chowdsp::JSONUtils::parse (kept[0].loadFileAsString().toStdString());
    const auto keptCount = document.at ("waiting_preset_metadata_changes").size();
    ASSERT_GT (keptCount, 0u);
    // Some, but not all, of the 2400 were kept.
    ASSERT_LT (keptCount, made);
    // The count not kept is made − keptCount: keeping 1000 logs 1400.
    EXPECT_TRUE (log.contains ("Preset metadata changes not kept for the next start: " + std::to_string (made - keptCount) + " beyond the "
                               + std::to_string (vamba::file_limits::waiting_metadata_bytes) + " bytes a file of them may hold"));

    // The first ones, in their order.
    PresetDatabase nextStart;
    nextStart.load_from_directory (root());
    // The first keptCount changes survive, so the last one applied is number keptCount − 1:
    // keptCount 1001 gives cycle[0], yellow.
    EXPECT_EQ (colour_of (nextStart, pack, "Long"), cycle[(keptCount - 1) % 4]);
    EXPECT_TRUE (waiting_files().empty());
}

/** The metadata file has one size cap, for every read and every write, whatever listing is at hand. */
struct MetadataFileCap : WaitingChanges
{
    /** A pack of `count` presets. */
    static void write_large_pack (const juce::String& name, int count)
    {
        const auto pack = root().getChildFile (name);
        ASSERT_TRUE (pack.createDirectory());
        for (int i = 0; i < count; ++i)
        {
            const auto preset = "Preset " + std::to_string (i);
            // Preset i gets the name "Preset i" and extra text of i's digits.
            write_preset (pack, preset + ".orvelo", preset, "vamba", std::to_string (i));
        }
    }

    // True when a presets_metadata.json.bak lies beside the metadata file; the tests here expect
    // none.
    static bool set_aside() { return vamba::presets::preset_metadata_file().getSiblingFile ("presets_metadata.json.bak").exists(); }
};

TEST_F (MetadataFileCap, ATagFileWrittenForALargerListingIsReadWholeAfterTheListingShrank)
{
    // Each case: a library holding a large pack besides Drums (Kick red, Snare orange), whose tag
    // file was written while the pack was listed; then a read by someone whose listing is smaller.
    struct Case
    {
        const char* label;
        std::function<void (MetadataFileCap&)> shrink;
    };
    const Case cases[] = {
        { "the large pack deleted through its card",
          [] (MetadataFileCap& t) {
              // The pack must be listed before its card can delete it.
              ASSERT_NE (t.browser.pack ("Big"), nullptr);
              vamba::presets::delete_pack (*t.browser.pack ("Big"), t.browser.services());
              // Confirms the delete, after which the pack is no longer listed.
              t.browser.confirm();
              ASSERT_EQ (t.browser.pack ("Big"), nullptr);
          } },
        { "a start that applies a kept change before its first scan",
          [] (MetadataFileCap&) {
              {
                  vamba::test::Held_Metadata_Lock other;
                  ASSERT_TRUE (other.holds());
                  PackBrowserStandIn window;
                  window.rescan_now();
                  // The quit under the lock keeps this tag.
                  tag_in (window, "Kick", PresetColourTag::yellow);
              } // the quit keeps the tag
              ASSERT_EQ (waiting_files().size(), 1u);
              // This start applies the kept tag before any scan.
              PresetDatabase start;
              start.load_from_directory (root());
              EXPECT_EQ (colour_of (start, "Drums", "Kick"), PresetColourTag::yellow);
              EXPECT_TRUE (waiting_files().empty());
          } },
        { "a window whose listing is older than the file",
          [] (MetadataFileCap& t) {
              // The window listed the library before the large pack came; another listed it since.
              const auto big = root().getChildFile ("Big");
              // A sibling of the root, so the pack is out of the listing while it is there.
              const auto away = root().getSiblingFile ("Big away");
              ASSERT_TRUE (big.moveFileTo (away));
              PackBrowserStandIn older;
              // This window lists the library without Big.
              older.rescan_now();
              ASSERT_TRUE (away.moveFileTo (big));
              // The fixture's browser lists Big again after it returns.
              t.browser.rescan_now();
              // The older window's write comes from its smaller listing.
              tag_in (older, "Snare", PresetColourTag::yellow);
              EXPECT_EQ (stored_colour (path_of (t.snare)), "yellow");
          } },
    };

    for (const auto& c : cases)
    {
        SetUp();
        // 6000 presets make the metadata file large.
        write_large_pack ("Big", 6000);
        browser.rescan_now();
        tag (browser.database, "Kick", PresetColourTag::red);
        tag (browser.database, "Snare", PresetColourTag::orange);
        // Over 1 << 20 = 1,048,576 bytes before each case shrinks the listing.
        ASSERT_GT (vamba::presets::preset_metadata_file().getSize(), 1 << 20) << c.label;

        vamba::test::CapturedLog log;
        c.shrink (*this);
        // The large file must be read whole, with no load error.
        EXPECT_FALSE (log.contains ("Error loading preset metadata")) << c.label;
        EXPECT_FALSE (set_aside()) << c.label;

        PresetDatabase nextStart;
        nextStart.load_from_directory (root());
        // Kick and Snare keep a colour, so their tags survived the smaller listing's read and
        // write.
        EXPECT_NE (colour_of (nextStart, "Drums", "Kick"), PresetColourTag::grey) << c.label;
        EXPECT_NE (colour_of (nextStart, "Drums", "Snare"), PresetColourTag::grey) << c.label;
        EXPECT_NE (stored_colour (path_of (kick)), "grey") << c.label;
        EXPECT_FALSE (set_aside()) << c.label;
        // Removes Big so the next case builds its own.
        root().getChildFile ("Big").deleteRecursively();
    }
}

TEST_F (MetadataFileCap, AWriteThatWouldPassTheCapFailsAndTheChangesWait)
{
    tag (browser.database, "Snare", PresetColourTag::orange);
    // Kick is stored as grey before the file is padded.
    ASSERT_EQ (stored_colour (path_of (kick)), "grey");

    // The metadata file's size cap, in bytes.
    const auto cap = vamba::file_limits::metadata_bytes;
    const auto file = vamba::presets::preset_metadata_file();
    auto document = on_disk();
    size_t length = 1000;
    // Pads a foreign entry, "/elsewhere/notes", until the file is two bytes under the cap: each
    // try rewrites it and adds half the remaining gap to the note's length, so a file 1000 bytes
    // short grows the note by 500. At most four tries.
    for (int tries = 0; tries < 4 && file.getSize() != cap - 2; ++tries)
    {
        document["/elsewhere/notes"] = { { "note", std::string (length, 'x') } };
        ASSERT_TRUE (chowdsp::JSONUtils::toFile (document, file, 4, ' '));
        length += (size_t) (cap - 2 - file.getSize()) / 2;
    }
    // The padding reached exactly cap − 2.
    ASSERT_EQ (file.getSize(), cap - 2);
    browser.rescan_now();
    // A rescan writes nothing, so the size is unchanged.
    ASSERT_EQ (file.getSize(), cap - 2);

    // "grey" becomes "yellow": four bytes more than the cap allows.
    vamba::test::CapturedLog log;
    tag (browser.database, "Kick", PresetColourTag::yellow);
    // The write that would pass the cap is refused and the file keeps its size.
    EXPECT_EQ (file.getSize(), cap - 2);
    EXPECT_TRUE (log.contains ("Error saving preset metadata: the file would be larger than the program reads (" + std::to_string (cap + 2) + " bytes, at most "
                               + std::to_string (cap) + "): " + file.getFullPathName().toStdString()));

    PresetDatabase nextStart;
    nextStart.load_from_directory (root());
    // The next start still reads Snare's colour from the padded file.
    EXPECT_EQ (colour_of (nextStart, "Drums", "Snare"), PresetColourTag::orange);
    // The refusal sets no backup aside.
    EXPECT_FALSE (file.getSiblingFile (file.getFileName() + ".bak").exists());
}
} // namespace waiting_changes_test
