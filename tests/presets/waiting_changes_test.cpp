#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "presets/waiting_metadata.h"
#include "testing/message_loop.h"
#include "tests/core/state_test_helpers.h"
#include "tests/presets/colour_tags_fixture.h"
#include "tests/presets/held_metadata_lock.h"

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
    static juce::File custom_tags() { return vamba::presets::preset_metadata_file().getParentDirectory(); }

    static std::vector<juce::File> waiting_files()
    {
        std::vector<juce::File> found;
        for (const auto& file : custom_tags().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
            if (vamba::presets::is_waiting_changes_name (file.getFileName().toStdString()))
                found.push_back (file);
        return found;
    }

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
        ASSERT_NE (window.pack (from), nullptr) << from;
        vamba::presets::rename_pack (*window.pack (from), window.services());
        window.confirm (to);
        ASSERT_NE (window.pack (to), nullptr) << to;
    }

    static void tag_in (PackBrowserStandIn& window, const std::string& name, PresetColourTag colour) { tag (window.database, name, colour); }
};

TEST_F (WaitingChanges, ARenameThenANewerTagWhileAnotherProgramHoldsTheLockEndWithTheNewerTag)
{
    tag (browser.database, "Kick", PresetColourTag::red);
    const auto beatsKick = path_of (root().getChildFile ("Beats/Kick.orvelo"));
    {
        vamba::test::Held_Metadata_Lock other;
        ASSERT_TRUE (other.holds());
        const auto before = vamba::presets::preset_metadata_file().loadFileAsString();

        rename ("Drums", "Beats");
        EXPECT_EQ (colour_of (browser.database, "Beats", "Kick"), PresetColourTag::red);
        tag (browser.database, "Kick", PresetColourTag::yellow);
        // A rescan while it waits shows the newer tag, not the one the move carried.
        browser.rescan_now();
        EXPECT_EQ (colour_of (browser.database, "Beats", "Kick"), PresetColourTag::yellow);
        EXPECT_EQ (vamba::presets::preset_metadata_file().loadFileAsString(), before);
    }

    // Written by the later try once the lock is free: the move first, then the newer tag.
    EXPECT_TRUE (vamba::test::run_messages_until ([&] { return stored_colour (beatsKick) == "yellow"; })) << stored_colour (beatsKick);
    EXPECT_FALSE (on_disk().contains (path_of (kick)));
    browser.rescan_now();
    EXPECT_EQ (colour_of (browser.database, "Beats", "Kick"), PresetColourTag::yellow);
    PresetDatabase nextStart;
    nextStart.load_from_directory (root());
    EXPECT_EQ (colour_of (nextStart, "Beats", "Kick"), PresetColourTag::yellow);
}

TEST_F (WaitingChanges, ATagMadeBeforeARenameIsCarriedByIt)
{
    vamba::test::Held_Metadata_Lock other;
    ASSERT_TRUE (other.holds());
    tag (browser.database, "Snare", PresetColourTag::orange);
    rename ("Drums", "Beats");
    EXPECT_EQ (colour_of (browser.database, "Beats", "Snare"), PresetColourTag::orange);

    other.release();
    browser.rescan_now();
    EXPECT_EQ (stored_colour (path_of (root().getChildFile ("Beats/Snare.orvelo"))), "orange");
    EXPECT_FALSE (on_disk().contains (path_of (snare)));
}

/** What a window does before it quits while another program holds the lock. */
struct QuitCase
{
    const char* label;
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
        SetUp();
        tag (browser.database, "Kick", PresetColourTag::yellow);
        tag (browser.database, "Snare", PresetColourTag::orange);
        const auto metadataBefore = vamba::presets::preset_metadata_file().loadFileAsString();

        vamba::test::CapturedLog log;
        {
            vamba::test::Held_Metadata_Lock other;
            ASSERT_TRUE (other.holds());
            {
                PackBrowserStandIn window;
                window.rescan_now();
                c.act (window);
            } // the quit

            const auto kept = waiting_files();
            ASSERT_EQ (kept.size(), 1u) << c.label;
            EXPECT_TRUE (log.contains ("Preset metadata changes kept for the next start: " + kept[0].getFullPathName().toStdString())) << c.label;
            struct stat info {};
            ASSERT_EQ (::stat (kept[0].getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_EQ (info.st_mode & 0777, 0600u) << c.label;
            EXPECT_EQ (vamba::presets::preset_metadata_file().loadFileAsString(), metadataBefore) << c.label;

            // Started again while the lock is still held: the window shows the tags, and the
            // changes stay on disk until they are written.
            PresetDatabase heldStart;
            heldStart.load_from_directory (root());
            for (const auto& [pack, name, colour] : c.shown)
                EXPECT_EQ (colour_of (heldStart, pack, name), colour) << c.label << ": " << pack << "/" << name;
            EXPECT_EQ (waiting_files().size(), 1u) << c.label;
        }

        PresetDatabase nextStart;
        nextStart.load_from_directory (root());
        for (const auto& [pack, name, colour] : c.shown)
        {
            EXPECT_EQ (colour_of (nextStart, pack, name), colour) << c.label << ": " << pack << "/" << name;
            const auto key = path_of (root().getChildFile (pack).getChildFile (name + ".orvelo"));
            nlohmann::json text;
            vamba::presets::to_json (text, colour);
            EXPECT_EQ (stored_colour (key), text.get<std::string>()) << c.label << ": " << key;
        }
        EXPECT_TRUE (waiting_files().empty()) << c.label;
        EXPECT_TRUE (log.contains ("Preset metadata changes of an earlier run applied: ")) << c.label;
    }
}

TEST_F (WaitingChanges, TwoInstancesThatQuitWithChangesWaitingKeepBoth)
{
    {
        vamba::test::Held_Metadata_Lock other;
        ASSERT_TRUE (other.holds());
        PackBrowserStandIn first, second;
        first.rescan_now();
        second.rescan_now();
        tag_in (first, "Kick", PresetColourTag::red);
        tag_in (second, "Snare", PresetColourTag::yellow);
    }
    // The lock was freed only after both had given up and kept their changes.
    PresetDatabase nextStart;
    nextStart.load_from_directory (root());
    EXPECT_EQ (colour_of (nextStart, "Drums", "Kick"), PresetColourTag::red);
    EXPECT_EQ (colour_of (nextStart, "Drums", "Snare"), PresetColourTag::yellow);
    EXPECT_TRUE (waiting_files().empty());
}

TEST_F (WaitingChanges, AQuitWaitsBrieflyForALockAnotherProgramLetsGoOf)
{
    std::optional<vamba::test::Held_Metadata_Lock> other;
    other.emplace();
    ASSERT_TRUE (other->holds());
    std::optional<PackBrowserStandIn> window;
    window.emplace();
    window->rescan_now();
    tag_in (*window, "Kick", PresetColourTag::red);

    // Another window's write of a moment, ending just after the quit began.
    std::thread letGo ([&] {
        juce::Thread::sleep (300);
        other.reset();
    });
    window.reset(); // the quit
    letGo.join();

    EXPECT_EQ (stored_colour (path_of (kick)), "red");
    EXPECT_TRUE (waiting_files().empty());
}

TEST_F (WaitingChanges, AFileUnderTheirNameThatIsNotKeptChangesIsNeitherAppliedNorRemoved)
{
    custom_tags().createDirectory();
    const auto damaged = custom_tags().getChildFile ("presets_metadata.waiting_00000000000000aa.json");
    ASSERT_TRUE (damaged.replaceWithText ("{ \"something\": \"else\" }"));
    const auto target = custom_tags().getChildFile ("a person's file.json");
    ASSERT_TRUE (target.replaceWithText ("{ \"waiting_preset_metadata_changes\": [] }"));
    const auto link = custom_tags().getChildFile ("presets_metadata.waiting_00000000000000bb.json");
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    vamba::test::CapturedLog log;
    tag (browser.database, "Kick", PresetColourTag::red);
    browser.rescan_now();

    EXPECT_EQ (stored_colour (path_of (kick)), "red");
    EXPECT_EQ (damaged.loadFileAsString(), "{ \"something\": \"else\" }");
    EXPECT_TRUE (vamba::presets::is_link (link));
    EXPECT_EQ (target.loadFileAsString(), "{ \"waiting_preset_metadata_changes\": [] }");
    EXPECT_TRUE (log.contains ("Can't read waiting preset metadata changes: not a file of waiting changes: " + damaged.getFullPathName().toStdString()));
}
} // namespace waiting_changes_test
