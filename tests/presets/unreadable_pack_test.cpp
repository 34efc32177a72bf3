#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "core/json_utils.h"
#include "presets/folder_listing.h"
#include "presets/known_paths.h"
#include "presets/preset_database.h"
#include "presets/preset_metadata.h"
#include "tests/presets/pack_test_fixture.h"
#include "tests/support/file_permissions_hold.h"
#include "tests/core/state_test_helpers.h"
#include "tests/support/temp_folder.h"

namespace unreadable_pack_test
{
using vamba::presets::PresetColourTag;
using vamba::presets::PresetDatabase;

std::string path_of (const juce::File& file) { return file.getFullPathName().toStdString(); }

/** A pack Drums (Kick, Snare) that lives on a "drive" outside the preset root, linked in, and a
    pack Keys (Piano) inside the root; Kick red, Snare yellow, Piano orange. */
struct UnreadablePack : vamba::test::PackTest
{
    void SetUp() override
    {
        PackTest::SetUp();
        write_preset (onDrive(), "Kick.orvelo", "Kick");
        write_preset (onDrive(), "Snare.orvelo", "Snare");
        write_preset (root().getChildFile ("Keys"), "Piano.orvelo", "Piano");
        ASSERT_EQ (::symlink (onDrive().getFullPathName().toRawUTF8(), drums().getFullPathName().toRawUTF8()), 0);
        browser.rescan_now();
        tag ("Kick", PresetColourTag::red);
        tag ("Snare", PresetColourTag::yellow);
        tag ("Piano", PresetColourTag::orange);
    }

    juce::File onDrive() const { return drive.folder.getChildFile ("Drums"); }
    static juce::File drums() { return root().getChildFile ("Drums"); }

    PresetDatabase::PresetInfo* record (const std::string& name)
    {
        for (auto& pack : browser.database.packs)
            for (auto& preset : pack.presets)
                if (preset.name == name)
                    return &preset;
        return nullptr;
    }

    void tag (const std::string& name, PresetColourTag colour)
    {
        auto* preset = record (name);
        ASSERT_NE (preset, nullptr) << name;
        preset->colour = colour;
        browser.database.preset_info_changed (*preset);
    }

    /** The colour text the file on disk holds for a preset of Drums; "" for none. */
    static std::string stored_colour (const char* fileName)
    {
        juce::FileInputStream stream (vamba::presets::preset_metadata_file());
        const auto document = stream.openedOk() ? chowdsp::JSONUtils::fromInputStream (stream) : nlohmann::json::object();
        const auto path = path_of (drums().getChildFile (fileName));
        if (! document.contains (path) || ! document.at (path).contains ("colour_tag"))
            return {};
        return document.at (path).at ("colour_tag").get<std::string>();
    }

    vamba::test::TempFolder drive { "vamba-drive" };
};

struct AwayCase
{
    const char* what;
    /** Makes Drums unreadable; the rescan then runs on this thread. */
    std::function<void (UnreadablePack&)> takeAway;
    std::function<void (UnreadablePack&)> bringBack;
    const char* reason;
};

const AwayCase awayCases[] = {
    { "a pack folder of mode 000",
      [] (UnreadablePack& t) { ASSERT_EQ (::chmod (t.onDrive().getFullPathName().toRawUTF8(), 0), 0); },
      [] (UnreadablePack& t) { ASSERT_EQ (::chmod (t.onDrive().getFullPathName().toRawUTF8(), 0755), 0); },
      "permission denied" },
    { "a linked pack whose drive is away",
      [] (UnreadablePack& t) { ASSERT_TRUE (t.onDrive().moveFileTo (t.drive.folder.getChildFile ("unplugged"))); },
      [] (UnreadablePack& t) { ASSERT_TRUE (t.drive.folder.getChildFile ("unplugged").moveFileTo (t.onDrive())); },
      "the linked folder is missing" },
};

TEST_F (UnreadablePack, APackThatCantBeReadForOneStartKeepsItsTagsAndSaysWhy)
{
    for (const auto& c : awayCases)
    {
        c.takeAway (*this);
        {
            vamba::test::CapturedLog log;
            const vamba::test::FilePermissionsHold asAnyUser;
            ASSERT_TRUE (asAnyUser.holds());
            browser.rescan_now();
            // A write of the file while Drums is out of reach.
            tag ("Piano", PresetColourTag::red);

            const auto* pack = browser.pack ("Drums");
            ASSERT_NE (pack, nullptr) << c.what << ": listed, not gone";
            EXPECT_EQ (pack->read_failure, c.reason) << c.what;
            EXPECT_TRUE (pack->presets.empty()) << c.what;
            EXPECT_TRUE (log.contains ("Can't read pack " + path_of (drums()) + ": " + c.reason)) << c.what;
            EXPECT_EQ (stored_colour ("Kick.orvelo"), "red") << c.what;
            EXPECT_EQ (stored_colour ("Snare.orvelo"), "yellow") << c.what;
        }

        c.bringBack (*this);
        browser.rescan_now();
        ASSERT_NE (record ("Kick"), nullptr) << c.what;
        EXPECT_EQ (record ("Kick")->colour, PresetColourTag::red) << c.what;
        EXPECT_EQ (record ("Snare")->colour, PresetColourTag::yellow) << c.what;
        EXPECT_EQ (record ("Piano")->colour, PresetColourTag::red) << c.what;
        EXPECT_TRUE (browser.pack ("Drums")->read_failure.empty()) << c.what;
        tag ("Piano", PresetColourTag::orange);
    }
}

TEST_F (UnreadablePack, APackThatIsReallyGoneLosesItsTags)
{
    ASSERT_TRUE (drums().deleteFile()); // the link, not the drive's folder
    browser.rescan_now();

    EXPECT_EQ (browser.pack ("Drums"), nullptr);
    EXPECT_EQ (stored_colour ("Kick.orvelo"), "");
    EXPECT_EQ (stored_colour ("Snare.orvelo"), "");
}

TEST_F (UnreadablePack, ARootThatCantBeReadKeepsEveryTag)
{
    const auto rootPath = root().getFullPathName();
    ASSERT_EQ (::chmod (rootPath.toRawUTF8(), 0), 0);
    {
        vamba::test::CapturedLog log;
        const vamba::test::FilePermissionsHold asAnyUser;
        ASSERT_TRUE (asAnyUser.holds());
        browser.rescan_now();
        EXPECT_TRUE (log.contains ("Can't read the preset folder " + rootPath.toStdString() + ": permission denied"));
    }
    ASSERT_EQ (::chmod (rootPath.toRawUTF8(), 0755), 0);
    EXPECT_EQ (stored_colour ("Kick.orvelo"), "red");

    browser.rescan_now();
    ASSERT_NE (record ("Piano"), nullptr);
    EXPECT_EQ (record ("Piano")->colour, PresetColourTag::orange);
    EXPECT_EQ (record ("Kick")->colour, PresetColourTag::red);
}

TEST_F (UnreadablePack, AMetadataFileThatCantBeOpenedIsNeitherSetAsideNorWrittenOver)
{
    const auto file = vamba::presets::preset_metadata_file();
    const auto before = bytes_of (file);
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0), 0);
    {
        vamba::test::CapturedLog log;
        const vamba::test::FilePermissionsHold asAnyUser;
        ASSERT_TRUE (asAnyUser.holds());
        tag ("Piano", PresetColourTag::red);
        browser.rescan_now();
        EXPECT_TRUE (log.contains ("Error loading preset metadata: permission denied: " + path_of (file)));
        EXPECT_TRUE (log.contains ("Error saving preset metadata: permission denied: " + path_of (file)));
    }
    EXPECT_FALSE (file.getSiblingFile (file.getFileName() + ".bak").exists());
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_EQ (bytes_of (file), before);

    // Readable again: the tags it held are there, and the edit made meanwhile goes in with them.
    browser.rescan_now();
    EXPECT_EQ (record ("Kick")->colour, PresetColourTag::red);
    EXPECT_EQ (record ("Piano")->colour, PresetColourTag::red);
    EXPECT_EQ (stored_colour ("Kick.orvelo"), "red");
}

struct GoneCase
{
    const char* path;
    bool gone;
};

TEST (KnownPaths, OnlyANameAbsentFromAFolderReadWholeIsGone)
{
    vamba::presets::KnownPaths known;
    known.root = "/r";
    known.listed = { "/r/Whole", "/r/Whole/a.orvelo", "/r/Unread", "/r/Whole/link.orvelo", "/s/INIT.orvelo" };
    known.packs_read_whole = { "/r/Whole" };
    known.initial_preset = "/s/INIT.orvelo";

    const GoneCase cases[] = {
        { "", false },
        { "/r/Whole", false },
        { "/r/Whole/a.orvelo", false },
        { "/r/Whole/link.orvelo", false },
        { "/r/Whole/b.orvelo", true },
        { "/r/Removed", true },
        { "/r/Removed/c.orvelo", true },
        { "/r/Unread/d.orvelo", false },
        { "/s/INIT.orvelo", false },
        { "/elsewhere/e.orvelo", false },
    };
    for (const auto& [path, gone] : cases)
        EXPECT_EQ (known.known_gone (path), gone) << path;

    known.root_read_whole = false;
    EXPECT_FALSE (known.known_gone ("/r/Removed")) << "a root not read whole";
    known.listed.erase ("/s/INIT.orvelo");
    EXPECT_FALSE (known.known_gone ("/s/INIT.orvelo")) << "an initial preset not known missing";
    known.initial_preset_gone = true;
    EXPECT_TRUE (known.known_gone ("/s/INIT.orvelo"));
}

TEST (FolderListing, AFolderThatCantBeOpenedForLackOfDescriptorsIsNotReadWhole)
{
    const vamba::test::TempFolder place;
    ASSERT_TRUE (place.folder.getChildFile ("a.orvelo").create());

    // The lowest free descriptor number becomes the limit: the next open fails with EMFILE.
    const auto lowestFree = ::dup (0);
    ASSERT_GE (lowestFree, 0);
    ::close (lowestFree);
    rlimit saved {};
    ASSERT_EQ (::getrlimit (RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = (rlim_t) lowestFree;
    ASSERT_EQ (::setrlimit (RLIMIT_NOFILE, &tight), 0);
    const auto listing = vamba::presets::read_folder (place.folder, vamba::presets::EntryKind::regular_files);
    ::setrlimit (RLIMIT_NOFILE, &saved);

    EXPECT_FALSE (listing.read_whole());
    EXPECT_EQ (listing.failure, "too many files are open");
    EXPECT_TRUE (listing.entries.empty());

    const auto again = vamba::presets::read_folder (place.folder, vamba::presets::EntryKind::regular_files);
    EXPECT_TRUE (again.read_whole());
    EXPECT_EQ (again.entries.size(), 1u);
}
} // namespace unreadable_pack_test
